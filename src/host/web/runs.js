// SPDX-License-Identifier: GPL-2.0-or-later
// The run to resume: a game that the page's end (a reload, the tab closed, a phone
// discarding the page) cut off is kept in the site's store (files.js) as a replay
// record under 'resume:TAB', and the next start on the site takes it up.
Module.kroxRuns = (function (files) {
  var RESUME = 'resume:', RUN_LOCK = 'krox-run:';
  var guest = files.levelSet();
  var tab = files.tab;

  // This tab's run to resume (a replay record's bytes), or none (null). A tab that keeps
  // none leaves the store alone: each put breaks off a settle of this tab under way.
  var keptHere = false;
  function keep(bytes) {
    if (guest || (!bytes && !keptHere)) return;
    keptHere = !!bytes;
    files.putNow(RESUME + tab, bytes ? { contents: bytes, time: Date.now() } : undefined);
  }

  // Each tab holds a lock of its own while it lives; a kept run is taken only under its
  // tab's lock, so that no start takes the run of a tab still playing it (a reloaded
  // page's lock goes a moment after the page).
  if (navigator.locks && navigator.locks.request) {
    navigator.locks.request(RUN_LOCK + tab, function () { return new Promise(function () {}); });
  }
  function whenTabGone(owner, then) {
    if (!navigator.locks || !navigator.locks.request) return then();
    var stop = new AbortController(), timer = setTimeout(function () { stop.abort(); }, 1500);
    return navigator.locks.request(RUN_LOCK + owner, { signal: stop.signal }, function () {
      clearTimeout(timer);
      return then();
    }).catch(function () { return null; });
  }
  // In one transaction the kept run becomes this tab's: of two starts only one gets it,
  // and a page closed while it catches up keeps it.
  function take(db, key) {
    return new Promise(function (resolve) {
      var tx, taken = null;
      try { tx = db.transaction(files.storeName, 'readwrite'); } catch (e) { resolve(null); return; }
      var s = tx.objectStore(files.storeName), get = s.get(key);
      get.onsuccess = function () {
        var v = get.result;
        if (!v) return;
        s.delete(key);
        if (v.contents instanceof Uint8Array) {
          taken = v.contents;
          keptHere = true;
          s.put(v, RESUME + tab);
        }
      };
      tx.oncomplete = function () { resolve(taken); };
      tx.onabort = function () { resolve(null); };
    });
  }
  // The oldest kept run of a tab that is gone, taken for this one: a Promise of its
  // bytes, or of null when there is none.
  function claim() {
    return new Promise(function (resolve) {
      var db = files.database(), kept = [], tx;
      if (!db || guest) { resolve(null); return; }
      try { tx = db.transaction(files.storeName, 'readonly'); } catch (e) { resolve(null); return; }
      var cursor = tx.objectStore(files.storeName).openCursor(IDBKeyRange.bound(RESUME, RESUME + '\uffff'));
      cursor.onsuccess = function () {
        var c = cursor.result;
        if (!c) return;
        if (c.key !== RESUME + tab) kept.push({ key: c.key, time: (c.value && c.value.time) || 0 });
        c.continue();
      };
      tx.onabort = function () { resolve(null); };
      tx.oncomplete = function () {
        kept.sort(function (a, b) { return a.time - b.time; });
        var next = function (i) {
          if (i >= kept.length) { resolve(null); return; }
          whenTabGone(kept[i].key.slice(RESUME.length), function () { return take(db, kept[i].key); })
            .then(function (bytes) { if (bytes) resolve(bytes); else next(i + 1); });
        };
        next(0);
      };
    });
  }

  return { keep: keep, claim: claim };
})(Module.kroxFiles);
