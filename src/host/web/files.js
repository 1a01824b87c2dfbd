// The play folder (drive C: of the program) is /krox, in memory. At every start it is
// filled with the shipped files (/krox-data, from krox.data), then with the files that
// the player's games wrote (the top ten, the configuration, further score files),
// which live in the browser's IndexedDB (/krox-saved). Every file the program writes
// is copied there when it is closed, and IndexedDB is synced at once; an erased or
// renamed file is dropped there as well. Shipped files thus always come fresh from
// the package, and the player's files survive a reload.
// A level set handed to the page (Module.kroxLevelSet, the bytes of a level file)
// goes to /krox-levels/LEVELS.XRL, outside the play folder; such a visit is a
// guest's: nothing it writes is kept, so a borrowed set never touches the
// player's stored files or top ten.
Module.kroxFiles = (function () {
  var PLAY = '/krox', SHIPPED = '/krox-data', SAVED = '/krox-saved';
  var state = { persistent: false, syncing: false, again: false, syncs: 0, failure: '', thens: [] };
  var journalTaken = [];

  function isFile(path) {
    try { return FS.isFile(FS.stat(path).mode); } catch (e) { return false; }
  }
  function isDir(path) {
    try { return FS.isDir(FS.stat(path).mode); } catch (e) { return false; }
  }
  // Copies the files of `from` into `to`, folders included.
  function copyTree(from, to) {
    if (!isDir(from)) return;
    if (!isDir(to)) FS.mkdir(to);
    FS.readdir(from).forEach(function (name) {
      if (name === '.' || name === '..') return;
      var src = from + '/' + name, dst = to + '/' + name;
      if (isDir(src)) copyTree(src, dst);
      else if (isFile(src)) FS.writeFile(dst, FS.readFile(src));
    });
  }
  // The path below the play folder, or null for a path outside it and for the
  // temporaries of a save in progress (names with a leading dot, which the program
  // does not see; the finished file arrives by a rename).
  function inPlay(path) {
    if (typeof path !== 'string' || path.indexOf(PLAY + '/') !== 0) return null;
    var rel = path.slice(PLAY.length + 1);
    return /(^|\/)\./.test(rel) ? null : rel;
  }

  var guest = !!Module.kroxLevelSet;
  function sync(then) {
    if (!state.persistent || guest) return;
    if (then) state.thens.push(then);
    if (state.syncing) { state.again = true; return; }
    state.syncing = true;
    FS.syncfs(false, function (err) {
      state.syncing = false;
      if (err) {
        state.failure = 'the browser did not store the saved files (' + err + ')';
        if (Module.kroxWarn) Module.kroxWarn(state.failure);
      } else {
        ++state.syncs;
        if (!state.again) state.thens.splice(0).forEach(function (f) { f(); });
      }
      if (state.again) { state.again = false; sync(); }
    });
  }
  function save(rel) {
    if (!state.persistent || guest) return;
    try {
      var parts = rel.split('/'), dir = SAVED;
      for (var i = 0; i + 1 < parts.length; ++i) {
        dir += '/' + parts[i];
        if (!isDir(dir)) FS.mkdir(dir);
      }
      FS.writeFile(SAVED + '/' + rel, FS.readFile(PLAY + '/' + rel));
    } catch (e) {
      state.failure = 'a file could not be saved in the browser (' + e + ')';
      if (Module.kroxWarn) Module.kroxWarn(state.failure);
      return;
    }
    sync();
  }
  function drop(rel) {
    if (guest) return;
    if (state.persistent) forget(rel);
    if (!state.persistent || !isFile(SAVED + '/' + rel)) return;
    try { FS.unlink(SAVED + '/' + rel); } catch (e) { return; }
    sync();
  }

  // A page that is being closed runs no further callbacks, so a sync begun then
  // never gets to write. When the page is hidden, the saved files also go into a
  // journal in localStorage, which is written at once; the next start takes from it
  // what is newer than IndexedDB's copy, and drops it once IndexedDB has that.
  var JOURNAL = 'krox-saved:';
  function savedFiles(dir, rel, out) {
    FS.readdir(dir).forEach(function (name) {
      if (name === '.' || name === '..') return;
      var path = dir + '/' + name;
      if (isDir(path)) savedFiles(path, rel + name + '/', out);
      else if (isFile(path)) out.push(rel + name);
    });
    return out;
  }
  function toBase64(bytes) {
    var text = '';
    for (var i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  }
  function flush() {
    if (!state.persistent || guest) return;
    try {
      savedFiles(SAVED, '', []).forEach(function (rel) {
        var path = SAVED + '/' + rel;
        localStorage.setItem(JOURNAL + rel, JSON.stringify({ time: FS.stat(path).mtime.getTime(), data: toBase64(FS.readFile(path)) }));
      });
    } catch (e) {
      if (Module.kroxWarn) Module.kroxWarn('the saved files could not be put aside for a reload (' + e + ')');
    }
  }
  function forget(rel) {
    try { localStorage.removeItem(JOURNAL + rel); } catch (e) { /* no journal */ }
  }
  // At the start, after IndexedDB's files are in: the journal's newer files. Returns
  // the entries taken, to be dropped once a sync has stored them.
  function replayJournal() {
    var taken = [];
    try {
      for (var i = 0; i < localStorage.length; ++i) {
        var key = localStorage.key(i);
        if (key.indexOf(JOURNAL) !== 0) continue;
        var rel = key.slice(JOURNAL.length), value = localStorage.getItem(key), entry = JSON.parse(value);
        var path = SAVED + '/' + rel;
        taken.push({ key: key, value: value });
        if (inPlay(PLAY + '/' + rel) === null || (isFile(path) && FS.stat(path).mtime.getTime() >= entry.time)) continue;
        var parts = rel.split('/'), dir = SAVED;
        for (var k = 0; k + 1 < parts.length; ++k) {
          dir += '/' + parts[k];
          if (!isDir(dir)) FS.mkdir(dir);
        }
        FS.writeFile(path, Uint8Array.from(atob(entry.data), function (c) { return c.charCodeAt(0); }));
        FS.utime(path, entry.time, entry.time);
      }
    } catch (e) {
      if (Module.kroxWarn) Module.kroxWarn('the files put aside at the last visit could not be read (' + e + ')');
    }
    return taken;
  }
  // Drops the journal entries taken at the start that have not been written again.
  function settleJournal(taken) {
    taken.forEach(function (t) {
      try { if (localStorage.getItem(t.key) === t.value) localStorage.removeItem(t.key); } catch (e) { /* no journal */ }
    });
  }

  // The program's own file operations, watched on their way through the file system.
  function watch() {
    var close = FS.close, unlink = FS.unlink, rename = FS.rename;
    FS.close = function (stream) {
      var rel = inPlay(stream.path), wrote = (stream.flags & 3) !== 0;  // O_WRONLY, O_RDWR
      var result = close.apply(this, arguments);
      if (rel !== null && wrote) save(rel);
      return result;
    };
    FS.unlink = function (path) {
      var result = unlink.apply(this, arguments);
      var rel = inPlay(path);
      if (rel !== null) drop(rel);
      return result;
    };
    FS.rename = function (from, to) {
      var result = rename.apply(this, arguments);
      var a = inPlay(from), b = inPlay(to);
      if (a !== null) drop(a);
      if (b !== null && isFile(to)) save(b);
      return result;
    };
  }

  // Before the program starts: the saved files come out of IndexedDB.
  Module.preRun = Module.preRun || [];
  if (typeof Module.preRun === 'function') Module.preRun = [Module.preRun];
  Module.preRun.push(function () {
    FS.mkdir(SAVED);
    try {
      FS.mount(IDBFS, {}, SAVED);
    } catch (e) {
      state.failure = 'this browser cannot keep files (' + e + ')';
      return;
    }
    addRunDependency('krox-saved');
    FS.syncfs(true, function (err) {
      if (err) {
        state.failure = 'this browser cannot keep files (' + err + ')';
      } else {
        state.persistent = true;
        journalTaken = replayJournal();
      }
      removeRunDependency('krox-saved');
    });
  });

  return {
    state: state,
    // Called by the program at its start: fills the play folder; false when the
    // shipped files are missing.
    prepare: function () {
      if (!isDir(SHIPPED)) return false;
      copyTree(SHIPPED, PLAY);
      if (state.persistent) copyTree(SAVED, PLAY);
      watch();
      if (guest) {
        FS.mkdir('/krox-levels');
        FS.writeFile('/krox-levels/LEVELS.XRL', Module.kroxLevelSet);
      }
      if (journalTaken.length) sync(function () { settleJournal(journalTaken); });
      if (state.failure && Module.kroxWarn) Module.kroxWarn(state.failure + '; scores are kept until the page is closed');
      return true;
    },
    // Whether a level set was handed to the page (drive L:).
    levelSet: function () { return guest; },
    // The page is hidden and may be closed: the saved files go to IndexedDB at once.
    flush: flush,
    // True when every file written so far is stored in IndexedDB.
    settled: function () { return !state.syncing && !state.again; }
  };
})();
