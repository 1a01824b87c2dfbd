// SPDX-License-Identifier: GPL-2.0-or-later
// The play folder (drive C: of the program) is /krox, in memory. At every start it is
// filled with the shipped files (/krox-data, from krox.data), then with the files that
// the player's games saved, which live in the site's IndexedDB store, shared by all
// tabs of the game. A file the program writes goes there at once as this tab's pending
// change (a record of its own, which no other tab's write can clobber, also from a page
// that is being closed); under a lock that all tabs share (Web Locks), the pending
// changes of every tab are then settled into the stored files in one transaction: a
// score file by the program's own merge (the results a tab added to the file it found
// go into the file as stored now), any other file as the tab wrote it. A tab replaces
// or deletes only what it wrote itself, and writes only what changed. The other tabs
// hear of it (BroadcastChannel) and take the stored files their program did not change.
// A level set handed to the page (Module.kroxLevelSet, the bytes of a level file)
// goes to /krox-levels/LEVELS.XRL, outside the play folder; such a visit is a
// guest's: nothing its program writes is stored, so a borrowed or edited set never
// touches the player's stored files or top ten.
// The store also keeps the run that the page's end cut off during a game (runs.js).
Module.kroxFiles = (function () {
  var guest = !!Module.kroxLevelSet;
  var PLAY = '/krox', SHIPPED = '/krox-data';
  // The store: IndexedDB '/krox-saved', object store FILE_DATA (the layout of
  // emscripten's IDBFS, which earlier builds used): a file at '/krox-saved/NAME' as
  // { timestamp, mode, contents }; a tab's pending change at 'pending:TAB:NAME'; an
  // entry that could not be used, kept aside at 'broken:WHEN:NAME'.
  var DB = '/krox-saved', DB_VERSION = 21, STORE = 'FILE_DATA', FILES = '/krox-saved/';
  var PENDING = 'pending:', BROKEN = 'broken:', OLD_JOURNAL = 'krox-saved:', LOCK = 'krox-saved';
  var FILE_MODE = 33206;  // a regular file, rw-rw-rw-
  var tab = Date.now().toString(36) + Math.random().toString(36).slice(2, 10);
  var db = null;
  var known = {};    // name -> the stored file (Uint8Array) that this tab's copy rests on, or null
  // name -> this tab's changes not yet settled, oldest first: { key, rel, base,
  // contents, time }, each from the last one's contents (the first from known's).
  var pending = {};
  var sequence = 0;
  var brokenNames = [];
  var state = { persistent: false, settling: false, again: false, settles: 0, failure: '' };
  var channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel('krox-saved') : null;

  // ---- the page's message line ----
  var ADVICE = {
    refused: 'it refused its storage. Allow this site to keep data (a private window keeps none) and reload;',
    full: 'its storage is full. Free some (the browser\'s site data settings): the next save keeps them;',
    failed: 'saving failed. Reload the page to try again;'
  };
  function failed(kind, detail) {
    state.failure = kind;
    var text = 'Results cannot be kept in this browser: ' + ADVICE[kind] + ' until then they last until the page is closed.' +
               (detail ? ' (' + detail + ')' : '');
    if (Module.kroxStorageFailed) Module.kroxStorageFailed(text);
  }
  function tell(text) {
    if (Module.kroxStorageFailed) Module.kroxStorageFailed(text);
  }
  function errorKind(e) {
    var name = e && e.name;
    return name === 'QuotaExceededError' ? 'full' : name === 'SecurityError' || name === 'InvalidStateError' ? 'refused' : 'failed';
  }

  // ---- the play folder ----
  function isFile(path) {
    try { return FS.isFile(FS.stat(path).mode); } catch (e) { return false; }
  }
  function isDir(path) {
    try { return FS.isDir(FS.stat(path).mode); } catch (e) { return false; }
  }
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
  // The name below the play folder, or null for a path outside it and for the
  // temporaries of a save in progress (names with a leading dot, which the program
  // does not see; the finished file arrives by a rename).
  function inPlay(path) {
    if (typeof path !== 'string' || path.indexOf(PLAY + '/') !== 0) return null;
    var rel = path.slice(PLAY.length + 1);
    return /(^|\/)\./.test(rel) ? null : rel;
  }
  function readPlay(rel) {
    return isFile(PLAY + '/' + rel) ? FS.readFile(PLAY + '/' + rel) : null;
  }
  // Puts a stored file into the play folder (null: removes it); false when it cannot
  // stand there (a folder in its way).
  function writePlay(rel, contents) {
    var path = PLAY + '/' + rel;
    try {
      if (contents === null) {
        if (isFile(path)) unlinkQuietly(path);
        return true;
      }
      var parts = rel.split('/'), dir = PLAY;
      for (var i = 0; i + 1 < parts.length; ++i) {
        dir += '/' + parts[i];
        if (!isDir(dir)) FS.mkdir(dir);
      }
      if (isDir(path)) return false;
      writing = true;
      FS.writeFile(path, contents);
      return true;
    } catch (e) {
      return false;
    } finally {
      writing = false;
    }
  }
  function same(a, b) {
    if (!a || !b) return a === b || (!a && !b);
    if (a.length !== b.length) return false;
    for (var i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
    return true;
  }

  // ---- merging ----
  // A tab's change of `rel` (from `base` to `mine`, null: erased) applied to the file
  // as `stored` now. Score files (ten records each) are merged by the program.
  var SCORE_BYTES = 230;
  function applyChange(base, mine, stored) {
    if (mine === null) return same(stored, base) ? null : stored;  // erased what it knew
    if (!stored || same(stored, base)) return mine;
    if (mine.length === SCORE_BYTES && stored.length === SCORE_BYTES && (!base || base.length === SCORE_BYTES) &&
        Module._krox_merge_score_files) {
      var at = Module._krox_merge_buffer();
      if (base) HEAPU8.set(base, at);
      HEAPU8.set(mine, at + SCORE_BYTES);
      HEAPU8.set(stored, at + 2 * SCORE_BYTES);
      Module._krox_merge_score_files(base ? 1 : 0);
      return HEAPU8.slice(at + 3 * SCORE_BYTES, at + 4 * SCORE_BYTES);
    }
    return mine;  // any other file: as the tab wrote it last
  }
  function byTime(a, b) { return a.time - b.time; }

  // ---- the store ----
  function isValidFile(value) {
    return value && typeof value === 'object' && value.contents instanceof Uint8Array && FS.isFile(value.mode | 0);
  }
  function isFolder(value) {
    return value && typeof value === 'object' && !value.contents && FS.isDir(value.mode | 0);
  }
  // What the store holds: { files: name -> contents, changes: [pending], broken: [key],
  // values: key -> value }, read by a cursor of transaction `tx`; `done` gets it.
  function readStore(tx, done) {
    var out = { files: {}, stamps: {}, changes: [], broken: [], values: {} }, folders = [];
    // Keys and values at once, in one round trip, so that a settle holds the store
    // as briefly as it can.
    var store = tx.objectStore(STORE), keys = store.getAllKeys(), values = store.getAll();
    values.onsuccess = function () {
      keys.result.forEach(function (k, i) {
        var key = String(k), value = values.result[i];
        out.values[key] = value;
        if (key.indexOf(FILES) === 0) {
          var rel = key.slice(FILES.length);
          if (isValidFile(value)) {
            out.files[rel] = value.contents;
            out.stamps[rel] = value.timestamp instanceof Date ? value.timestamp.getTime() : 0;
          } else if (isFolder(value)) {
            folders.push(rel);
          } else {
            out.broken.push(key);
          }
        } else if (key.indexOf(PENDING) === 0) {
          if (value && value.rel && (value.contents === null || value.contents instanceof Uint8Array)) {
            out.changes.push({ key: key, rel: value.rel, base: value.base || null, contents: value.contents, time: value.time || 0 });
          } else {
            out.broken.push(key);
          }
        }
      });
      // A folder with no file below it holds nothing, and stands where a file may
      // belong: it is kept aside.
      folders.forEach(function (rel) {
        var below = Object.keys(out.files).some(function (f) { return f.indexOf(rel + '/') === 0; });
        if (!below) out.broken.push(FILES + rel);
      });
      done(out);
    };
  }
  // This tab's change, put into the store at once (also from a page being closed: the
  // transaction is committed without waiting for anything), and into localStorage.
  function record(change) {
    var value = { rel: change.rel, base: change.base, contents: change.contents, time: change.time, tab: tab };
    putNow(change.key, value);
  }
  // Puts `value` (undefined: deletes it) at `key` in a transaction of its own, committed
  // at once.
  function putNow(key, value) {
    if (!db) return;
    // A settle of this tab that is under way would hold the put back, and a page
    // being closed ends both: it is broken off (it changes nothing then) and begun again.
    if (settleTx) {
      try { settleTx.abort(); } catch (e) { /* it has just ended */ }
      settleTx = null;
      state.again = true;
    }
    try {
      var tx = db.transaction(STORE, 'readwrite');
      if (value === undefined) tx.objectStore(STORE).delete(key);
      else tx.objectStore(STORE).put(value, key);
      tx.onerror = function (e) { e.preventDefault(); };
      tx.onabort = function () { failed(errorKind(tx.error), String(tx.error)); };
      if (tx.commit) tx.commit();
    } catch (e) {
      failed(errorKind(e), String(e));
    }
  }
  function fromBase64(text) {
    return Uint8Array.from(atob(text), function (c) { return c.charCodeAt(0); });
  }
  // Earlier builds put whole files into localStorage when the page was hidden: one
  // newer than its stored copy is taken as it is (as those builds did), once.
  // This tab's own changes count also where their record did not reach the store (a
  // full one): a later settle puts them in.
  function allChanges(store) {
    var out = store.changes.slice(), recorded = {};
    out.forEach(function (c) { recorded[c.key] = true; });
    Object.keys(pending).forEach(function (rel) {
      pending[rel].forEach(function (c) { if (!recorded[c.key]) out.push(c); });
    });
    try {
      for (var i = 0; i < localStorage.length; ++i) {
        var key = localStorage.key(i);
        if (key.indexOf(OLD_JOURNAL) !== 0) continue;
        try {
          var rel = key.slice(OLD_JOURNAL.length), old = JSON.parse(localStorage.getItem(key));
          var stored = store.files[rel] || null, newer = !stored || old.time > (store.stamps[rel] || 0);
          out.push({ key: null, journal: key, rel: rel, time: old.time, base: stored,
                     contents: newer ? fromBase64(old.data) : stored });
        } catch (e) { /* not one of them */ }
      }
    } catch (e) { /* no localStorage */ }
    return out.sort(byTime);
  }
  // The stored files with all changes applied.
  function settledFiles(files, changes) {
    var out = Object.assign({}, files), touched = {};
    changes.forEach(function (c) {
      var now = applyChange(c.base, c.contents, Object.prototype.hasOwnProperty.call(out, c.rel) ? out[c.rel] : null);
      if (now === null) delete out[c.rel];
      else out[c.rel] = now;
      touched[c.rel] = true;
    });
    return { files: out, touched: touched };
  }

  // Settles every tab's pending changes into the stored files, under the shared lock,
  // and takes into this tab the stored files that its program did not change.
  function settle() {
    if (!db) return;
    if (state.settling) { state.again = true; return; }
    state.settling = true;
    var run = function () { return new Promise(settleLocked); };
    var finish = function () {
      state.settling = false;
      if (state.again) { state.again = false; settle(); }
    };
    if (navigator.locks && navigator.locks.request) navigator.locks.request(LOCK, run).then(finish, finish);
    else run().then(finish);
  }
  var settleTx = null;
  function settleLocked(resolve) {
    var tx, result, changes, stamp = new Date();
    try {
      tx = settleTx = db.transaction(STORE, 'readwrite');
    } catch (e) {
      failed(errorKind(e), String(e));
      resolve();
      return;
    }
    readStore(tx, function (store) {
      changes = allChanges(store);
      result = settledFiles(store.files, changes);
      var s = tx.objectStore(STORE);
      store.broken.forEach(function (key) {
        var rel = key.indexOf(FILES) === 0 ? key.slice(FILES.length) : key;
        s.put(store.values[key] === undefined ? null : store.values[key], BROKEN + stamp.toISOString() + ':' + rel);
        s.delete(key);
      });
      Object.keys(result.touched).forEach(function (rel) {
        if (result.files[rel]) {
          if (!same(result.files[rel], store.files[rel])) s.put({ timestamp: stamp, mode: FILE_MODE, contents: result.files[rel] }, FILES + rel);
        } else if (store.files[rel]) {
          s.delete(FILES + rel);
        }
      });
      changes.forEach(function (c) { if (c.key) s.delete(c.key); });
    });
    tx.oncomplete = function () {
      if (settleTx === tx) settleTx = null;
      ++state.settles;
      if (state.failure && state.failure !== 'refused') {
        state.failure = '';
        if (Module.kroxStorageFailed) Module.kroxStorageFailed('');
      }
      changes.forEach(function (c) {
        if (c.journal) {
          try { localStorage.removeItem(c.journal); } catch (e) { /* gone */ }
        }
        var mine = pending[c.rel] || [];
        pending[c.rel] = mine.filter(function (m) { return m.key !== c.key; });
        // The play folder's file rests on this tab's own contents now (until the
        // stored file is taken): the next change goes on from them.
        if (mine.length !== pending[c.rel].length && !pending[c.rel].length) known[c.rel] = c.contents;
        if (!pending[c.rel].length) delete pending[c.rel];
      });
      take(result.files);
      if (channel && changes.length) channel.postMessage('settled');
      if (brokenNames.length) brokenNames = [];
      resolve();
    };
    tx.onabort = function () {
      if (settleTx === tx) {  // not broken off by a record
        settleTx = null;
        failed(errorKind(tx.error), String(tx.error));
      }
      resolve();
    };
  }
  // The stored files into the play folder, where this tab has no change of its own
  // that is not yet settled. Not while the program takes typed text: the name being
  // typed stands in its table at its rank, which a merge would move (the files are
  // taken when the entry ends).
  var typing = false;
  function take(files) {
    if (typing) return;
    var changed = false;
    Object.keys(files).concat(Object.keys(known)).forEach(function (rel) {
      var now = files[rel] || null;
      if (pending[rel] || same(known[rel] || null, now)) return;
      known[rel] = now;
      if (!same(readPlay(rel), now) && writePlay(rel, now)) changed = true;
    });
    if (changed && Module._krox_files_changed) Module._krox_files_changed();
  }

  // ---- the program's writes ----
  var writing = false;  // the page itself writes into the play folder
  function changed(rel, contents) {
    if (!db || writing || guest) return;
    var mine = pending[rel] || [], last = mine.length ? mine[mine.length - 1].contents : known[rel] || null;
    if (same(last, contents)) return;  // nothing new
    var change = { key: PENDING + tab + ':' + (++sequence) + ':' + rel, rel: rel, base: last, contents: contents,
                   time: Math.max(Date.now(), mine.length ? mine[mine.length - 1].time + 1 : 0) };
    pending[rel] = mine.concat([change]);
    record(change);
    settle();
  }
  function unlinkQuietly(path) {
    writing = true;
    try { FS.unlink(path); } finally { writing = false; }
  }
  function watch() {
    var close = FS.close, unlink = FS.unlink, rename = FS.rename;
    FS.close = function (stream) {
      var rel = inPlay(stream.path), wrote = (stream.flags & 3) !== 0;  // O_WRONLY, O_RDWR
      var result = close.apply(this, arguments);
      if (rel !== null && wrote && isFile(PLAY + '/' + rel)) changed(rel, FS.readFile(PLAY + '/' + rel));
      return result;
    };
    FS.unlink = function (path) {
      var result = unlink.apply(this, arguments);
      var rel = inPlay(path);
      if (rel !== null) changed(rel, null);
      return result;
    };
    FS.rename = function (from, to) {
      var result = rename.apply(this, arguments);
      var a = inPlay(from), b = inPlay(to);
      if (a !== null) changed(a, null);
      if (b !== null && isFile(to)) changed(b, FS.readFile(to));
      return result;
    };
  }

  // ---- the start ----
  // Before the program starts, the store is opened and read (a run dependency); the
  // files it shows with every change applied fill the play folder in prepare().
  var startStore = null;
  Module.preRun = Module.preRun || [];
  if (typeof Module.preRun === 'function') Module.preRun = [Module.preRun];
  Module.preRun.push(function () {
    addRunDependency('krox-saved');
    var done = function () { removeRunDependency('krox-saved'); };
    var open;
    try {
      open = indexedDB.open(DB, DB_VERSION);
    } catch (e) {
      failed('refused', String(e));
      done();
      return;
    }
    open.onupgradeneeded = function () {
      var d = open.result;
      if (!d.objectStoreNames.contains(STORE)) d.createObjectStore(STORE).createIndex('timestamp', 'timestamp', { unique: false });
    };
    open.onblocked = function () { /* an old tab holds an older version: wait for it */ };
    open.onerror = function (e) {
      e.preventDefault();
      failed(errorKind(open.error) === 'full' ? 'full' : 'refused', String(open.error));
      done();
    };
    open.onsuccess = function () {
      var d = open.result;
      d.onversionchange = function () { d.close(); db = null; };
      try {
        var tx = d.transaction(STORE, 'readonly');
        readStore(tx, function (store) {
          startStore = store;
          db = d;
          state.persistent = true;
          done();
        });
        tx.onabort = function () { failed(errorKind(tx.error), String(tx.error)); done(); };
      } catch (e) {
        failed(errorKind(e), String(e));
        done();
      }
    };
  });
  if (channel) channel.onmessage = function () { settle(); };

  return {
    state: state,
    // Called by the program at its start: fills the play folder; false when the
    // shipped files are missing.
    prepare: function () {
      if (!isDir(SHIPPED)) return false;
      copyTree(SHIPPED, PLAY);
      if (startStore) {
        var now = settledFiles(startStore.files, allChanges(startStore)).files;
        Object.keys(now).forEach(function (rel) {
          if (writePlay(rel, now[rel])) known[rel] = now[rel];
          else brokenNames.push(rel);
        });
        startStore.broken.forEach(function (key) { brokenNames.push(key.indexOf(FILES) === 0 ? key.slice(FILES.length) : key); });
        if (brokenNames.length) {
          tell('Stored files of Krox could not be used: ' + brokenNames.join(', ') +
               ' (set aside in the browser\'s storage under broken:…). New ones are saved from now on.');
        }
        startStore = null;
      }
      if (guest) {
        FS.mkdir('/krox-levels');
        FS.writeFile('/krox-levels/LEVELS.XRL', Module.kroxLevelSet);
      }
      watch();
      settle();
      return true;
    },
    // Whether a level set was handed to the page (drive L:).
    levelSet: function () { return guest; },
    // The page is hidden and may be closed: what the program wrote is recorded
    // already; the settling is begun.
    // Only with changes of its own: a settle under way when the page is discarded holds
    // the store until the browser notices, and another tab closed meanwhile might then
    // lose the record of its change.
    flush: function () {
      if (Object.keys(pending).length) settle();
    },
    // The program waits for typed text (true) or no longer does.
    textEntry: function (wants) {
      typing = wants;
      if (!wants) settle();
    },
    // For runs.js: the store (null while there is none), this tab's name, a value put
    // at a key (undefined: deleted) in a transaction committed at once.
    database: function () { return db; },
    storeName: STORE,
    tab: tab,
    putNow: putNow,
    // True when every change of this tab is in the stored files.
    settled: function () { return !state.settling && Object.keys(pending).length === 0; }
  };
})();
