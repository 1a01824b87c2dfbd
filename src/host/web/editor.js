// SPDX-License-Identifier: GPL-2.0-or-later
// The level editor: a level set as a list, one level on the game's board, the
// level tool's solver (in a worker) at every change, undo and redo, the keys, and
// "play" in the real game. Files and links are in editor-files.js.
var KroxEditor = (function () {
  'use strict';
  var MAX = KroxLevelLink.MAX_LEVELS, GAME = KroxLevelLink.GAME_LEVELS;
  var DRAFT = 'krox-editor-draft', LANGUAGE = 'krox-language';
  var $ = function (id) { return document.getElementById(id); };

  // ---- the language: ?lang=, else the page's switch, else the browser's ----
  function chooseLanguage() {
    var asked = new URLSearchParams(location.search).get('lang');
    if (asked === 'de' || asked === 'en') return asked;
    try {
      var kept = localStorage.getItem(LANGUAGE);
      if (kept === 'de' || kept === 'en') return kept;
    } catch (e) { /* none kept */ }
    var first = (navigator.languages && navigator.languages[0]) || navigator.language || '';
    return /^en([-_]|$)/i.test(first) ? 'en' : 'de';
  }
  var lang = chooseLanguage();
  var T = KroxTexts.tables[lang].editor;  // the editor's texts stand in the page's tables (texts.js)
  KroxTexts.use(lang);
  function say(key, args) {
    return T[key].replace(/\{(\w+)\}/g, function (m, k) { return args && k in args ? args[k] : m; });
  }
  document.documentElement.lang = lang;
  document.title = T.title;
  Array.prototype.forEach.call(document.querySelectorAll('[data-text]'), function (el) {
    el.textContent = T[el.dataset.text];
  });
  $('keys-help').textContent = T.keysHelp;
  $('language').textContent = T.language;
  $('to-game').href = 'krox.html?lang=' + lang;
  $('language').addEventListener('click', function () {
    var other = lang === 'en' ? 'de' : 'en';
    try { localStorage.setItem(LANGUAGE, other); } catch (e) { /* this visit only */ }
    location.assign(location.pathname + '?lang=' + other);  // the draft keeps the set
  });

  // ---- the set ----
  // A level: {title, rows: [8 row masks, bit 80h column 1], col, row}.
  function newLevel() { return { title: '', rows: [0x80, 0, 0, 0, 0, 0, 0, 0], col: 1, row: 1 }; }
  function copyLevel(l) { return { title: l.title, rows: l.rows.slice(), col: l.col, row: l.row }; }
  function record(l) { return l.rows.concat([l.col, l.row]); }
  function fromRecord(r, title) { return { title: title || '', rows: Array.from(r.slice(0, 8)), col: r[8], row: r[9] }; }
  var set = { levels: [newLevel()], current: 0 };
  var cursor = { c: 1, r: 1 }, tool = 'stone', showSteps = false;
  var undoStack = [], redoStack = [];
  function level() { return set.levels[set.current]; }
  function snapshot() { return JSON.stringify(set); }
  // Every change goes through here: undoable, drawn, checked and kept as the draft.
  function change(apply) {
    var before = snapshot();
    apply();
    if (snapshot() === before) return;
    undoStack.push(before);
    if (undoStack.length > 500) undoStack.shift();
    redoStack = [];
    changed();
  }
  function changed() {
    set.current = Math.max(0, Math.min(set.current, set.levels.length - 1));
    try { localStorage.setItem(DRAFT, snapshot()); } catch (e) { /* no room: the set stays in the page */ }
    render();
    solve();
  }
  function restore(from, to) {
    if (!from.length) return;
    to.push(snapshot());
    set = JSON.parse(from.pop());
    changed();
  }
  function select(k) {
    set.current = Math.max(0, Math.min(k, set.levels.length - 1));
    render();
    solve();
  }

  function toggle(c, r) { change(function () { level().rows[r - 1] ^= 0x80 >> (c - 1); }); }
  function setStart(c, r) { change(function () { level().col = c; level().row = r; }); }
  function cellUse(c, r, long) {
    cursor = { c: c, r: r };
    if (long || tool === 'start') setStart(c, r); else toggle(c, r);
  }
  function addLevel(at, l) {
    if (set.levels.length >= MAX) { note(T.full, true); return; }
    change(function () { set.levels.splice(at, 0, l); set.current = at; });
  }
  var ops = {
    add: function () { addLevel(set.levels.length, newLevel()); },
    insert: function () { addLevel(set.current, newLevel()); },
    copy: function () { addLevel(set.current + 1, copyLevel(level())); },
    remove: function () {
      change(function () {
        set.levels.splice(set.current, 1);
        if (!set.levels.length) set.levels.push(newLevel());
      });
    },
    up: function () { move(-1); },
    down: function () { move(1); },
    clear: function () { change(function () { level().rows = [0, 0, 0, 0, 0, 0, 0, 0]; }); }
  };
  function move(by) {
    var k = set.current, j = k + by;
    if (j < 0 || j >= set.levels.length) return;
    change(function () {
      var l = set.levels.splice(k, 1)[0];
      set.levels.splice(j, 0, l);
      set.current = j;
    });
  }

  // ---- the solver, in a worker; every record's answer is kept ----
  var worker = new Worker('levels-worker.js');
  var waiting = {}, serial = 0;
  worker.onmessage = function (e) {
    var w = waiting[e.data.id];
    delete waiting[e.data.id];
    if (w) { if (e.data.error) w.reject(new Error(e.data.error)); else w.resolve(e.data); }
  };
  // A solver that did not start (its files missing, no WebAssembly) answers every
  // request with its failure, which the verdict line shows.
  var solverFailure = null;
  worker.onerror = function (e) {
    e.preventDefault();
    solverFailure = 'the solver did not start (' + (e.message || 'krox-levels.wasm') + ')';
    Object.keys(waiting).forEach(function (id) { waiting[id].reject(new Error(solverFailure)); delete waiting[id]; });
  };
  function request(op, data) {
    if (solverFailure) return Promise.reject(new Error(solverFailure));
    return new Promise(function (resolve, reject) {
      var id = ++serial;
      waiting[id] = { resolve: resolve, reject: reject };
      data.op = op;
      data.id = id;
      worker.postMessage(data);
    });
  }
  var answers = new Map(), busy = false, lastMs = null, idle = [];
  function keyOf(l) { return record(l).join(','); }
  // One analysis at a time: the level on show first, then the others for the list.
  function solve() {
    if (busy) return;
    var next = answers.has(keyOf(level())) ? set.levels.find(function (l) { return !answers.has(keyOf(l)); }) : level();
    if (!next) { idle.splice(0).forEach(function (f) { f(); }); return; }
    var key = keyOf(next);
    busy = true;
    request('analyse', { record: record(next) }).then(function (reply) {
      answers.set(key, reply.result);
      if (key === keyOf(level())) lastMs = reply.ms;
    }, function (error) {
      answers.set(key, { failed: String(error.message) });
    }).then(function () {
      busy = false;
      render();
      solve();
    });
  }
  // Resolves once every level of the set has its answer.
  function allSolved() {
    return new Promise(function (resolve) { idle.push(resolve); solve(); });
  }
  function clearable(l) {
    var a = answers.get(keyOf(l));
    return a ? a.clearable : undefined;
  }

  // ---- drawing ----
  var board = new KroxBoard($('board'));
  var ARROWS = { KP8: '↑', KP2: '↓', KP6: '→', KP4: '←', Up: '⇑', Down: '⇓', Right: '⇒', Left: '⇐' };
  function odds(chance) {
    if (!(chance > 0)) return '∞';
    var n = Math.round(1 / chance);
    return n.toLocaleString(lang === 'de' ? 'de-DE' : 'en-GB');
  }
  function renderVerdict(a) {
    var v = $('verdict'), solution = $('solution');
    v.dataset.state = !a ? 'checking' : a.failed ? 'failed' : !a.searched ? 'no-start'
                    : !a.decided ? 'undecided' : a.clearable ? 'clearable' : 'not-clearable';
    v.dataset.solutions = a && a.clearable ? a.solutions : 0;
    v.dataset.capped = a && a.capped ? '1' : '0';
    v.dataset.difficulty = a && a.clearable ? a.difficulty.toFixed(2) : '';
    v.dataset.keys = a && a.clearable ? a.keys.join(' ') : '';
    var l = level(), stones = l.rows.reduce(function (n, m) { for (; m; m &= m - 1) ++n; return n; }, 0);
    var parts = [say('stones', { n: stones }), say('start', { c: l.col, r: l.row })];
    if (!a) parts.push(T.checking);
    else if (a.failed) parts.push(a.failed);
    else if (!a.searched) parts.push(T.noStart);
    else if (!a.decided) parts.push(T.undecided);
    else if (!a.clearable) parts.push(T.notClearable);
    else {
      parts.push(T.clearable, say(a.capped ? 'solutionsCapped' : 'solutions', { n: a.solutions }),
                 say('difficulty', { d: a.difficulty.toFixed(2), odds: odds(a.successChance) }));
    }
    if (a && lastMs !== null) parts.push(say('checkedIn', { ms: lastMs.toFixed(1) }));
    v.textContent = parts.join(' · ');
    v.className = 'status ' + v.dataset.state;
    solution.textContent = a && a.clearable
      ? say('jumps', { n: a.keys.length }) + ' ' + a.keys.map(function (k) { return ARROWS[k]; }).join(' ') : '';
    $('show-solution').textContent = showSteps ? T.hideSolution : T.showSolution;
    $('show-solution').disabled = !(a && a.clearable);
    return a;
  }
  function renderList() {
    var list = $('level-list');
    var items = list.children;
    while (items.length > set.levels.length) list.removeChild(list.lastChild);
    while (items.length < set.levels.length) {
      var li = document.createElement('li');
      li.setAttribute('role', 'option');
      list.appendChild(li);
    }
    set.levels.forEach(function (l, k) {
      var li = items[k], ok = clearable(l);
      var text = (k + 1) + '  ' + (l.title || say('untitled', { n: k + 1 })) + (ok === false ? '  ✗ ' + T.unsolvableMark : '');
      if (li.textContent !== text) li.textContent = text;
      li.className = (k === set.current ? 'current' : '') + (ok === false ? ' unsolvable' : '') + (k >= GAME ? ' beyond' : '');
      li.setAttribute('aria-selected', k === set.current ? 'true' : 'false');
    });
    // The current level in sight within the list alone (the page itself stays put).
    var current = items[set.current];
    if (current) {
      var top = current.offsetTop, bottom = top + current.offsetHeight;  // the list is their offset parent
      if (top < list.scrollTop) list.scrollTop = top;
      else if (bottom > list.scrollTop + list.clientHeight) list.scrollTop = bottom - list.clientHeight;
    }
  }
  function render() {
    var l = level(), a = answers.get(keyOf(l));
    $('level-heading').textContent = say('level', { n: set.current + 1 }) + (l.title ? ' – ' + l.title : '');
    $('set-heading').textContent = T.set + ' · ' + say('levels', { n: set.levels.length });
    if (document.activeElement !== $('level-title')) $('level-title').value = l.title;
    $('tool-stone').setAttribute('aria-checked', tool === 'stone');
    $('tool-start').setAttribute('aria-checked', tool === 'start');
    $('undo').disabled = !undoStack.length;
    $('redo').disabled = !redoStack.length;
    $('move-up').disabled = set.current === 0;
    $('move-down').disabled = set.current === set.levels.length - 1;
    $('add').disabled = $('insert').disabled = $('copy').disabled = set.levels.length >= MAX;
    a = renderVerdict(a);
    board.draw(l, { cursor: cursor, steps: showSteps && a && a.clearable ? a.path : null });
    renderList();
  }
  function note(text, warn) {
    $('note').textContent = text;
    $('note').className = warn ? 'warn' : '';
  }
  // A question in the game's look: resolves true for yes.
  function ask(text) {
    var dialog = $('ask');
    $('ask-text').textContent = text;
    $('ask-yes').textContent = T.yes;
    $('ask-no').textContent = T.no;
    return new Promise(function (resolve) {
      function done(answer) {
        $('ask-yes').onclick = $('ask-no').onclick = dialog.oncancel = null;
        dialog.close();
        resolve(answer);
      }
      $('ask-yes').onclick = function () { done(true); };
      $('ask-no').onclick = function () { done(false); };
      dialog.oncancel = function (e) { e.preventDefault(); done(false); };
      dialog.showModal();
      $('ask-no').focus();
    });
  }

  // ---- the board's pointer: a tap toggles, a long press sets the start ----
  var press = null;
  $('board').addEventListener('pointerdown', function (e) {
    var rect = $('board').getBoundingClientRect(), cell = board.cellAt(e.clientX - rect.left, e.clientY - rect.top);
    if (!cell) return;
    e.preventDefault();
    $('board').focus({ preventScroll: true });
    press = { cell: cell, long: false, timer: setTimeout(function () {
      if (!press) return;
      press.long = true;
      $('board').dataset.longPresses = (+$('board').dataset.longPresses || 0) + 1;  // for the eye of a test
      if (navigator.vibrate) navigator.vibrate(30);
      cellUse(press.cell.c, press.cell.r, true);
    }, 500) };
  });
  function endPress(use) {
    if (!press) return;
    clearTimeout(press.timer);
    if (use && !press.long) cellUse(press.cell.c, press.cell.r, false);
    press = null;
  }
  $('board').addEventListener('pointerup', function () { endPress(true); });
  $('board').addEventListener('pointercancel', function () { endPress(false); });
  $('board').addEventListener('pointerleave', function () { endPress(false); });
  $('board').addEventListener('contextmenu', function (e) { e.preventDefault(); });

  // ---- buttons ----
  function on(id, f) { $(id).addEventListener('click', function () { f(); }); }
  on('add', ops.add); on('insert', ops.insert); on('copy', ops.copy); on('remove', ops.remove);
  on('move-up', ops.up); on('move-down', ops.down); on('clear-board', ops.clear);
  on('undo', function () { restore(undoStack, redoStack); });
  on('redo', function () { restore(redoStack, undoStack); });
  on('tool-stone', function () { tool = 'stone'; render(); });
  on('tool-start', function () { tool = 'start'; render(); });
  on('show-solution', function () { showSteps = !showSteps; render(); });
  on('play-level', function () { play(false); });
  on('play-from', function () { play(true); });
  $('level-list').addEventListener('click', function (e) {
    var li = e.target.closest('li');
    if (li) select(Array.prototype.indexOf.call($('level-list').children, li));
  });
  $('level-title').addEventListener('input', function (e) {
    var text = e.target.value;
    change(function () { level().title = text; });
  });

  // ---- keys ----
  var playing = false;
  document.addEventListener('keydown', function (e) {
    if (playing || $('ask').open) return;
    var typing = /^(INPUT|TEXTAREA|SELECT)$/.test(e.target.tagName) && e.target.type !== 'radio';
    var ctrl = e.ctrlKey || e.metaKey, key = e.key;
    var done = true;
    if (ctrl && !e.altKey && /^[zZ]$/.test(key) && !typing) restore(e.shiftKey ? redoStack : undoStack, e.shiftKey ? undoStack : redoStack);
    else if (ctrl && /^[yY]$/.test(key) && !typing) restore(redoStack, undoStack);
    else if (ctrl && /^[oO]$/.test(key)) KroxEditor.files.open();
    else if (ctrl && /^[sS]$/.test(key)) { if (e.shiftKey) KroxEditor.files.saveText(); else KroxEditor.files.saveXrl(); }
    else if (typing || ctrl) done = false;
    else if (e.altKey && key === 'ArrowUp') ops.up();
    else if (e.altKey && key === 'ArrowDown') ops.down();
    else if (e.altKey) done = false;
    else if (/^Arrow/.test(key)) {
      var d = { ArrowUp: [0, -1], ArrowDown: [0, 1], ArrowLeft: [-1, 0], ArrowRight: [1, 0] }[key];
      cursor = { c: Math.max(1, Math.min(8, cursor.c + d[0])), r: Math.max(1, Math.min(8, cursor.r + d[1])) };
      render();
    }
    else if (key === ' ') toggle(cursor.c, cursor.r);
    else if (key === 's' || key === 'S') setStart(cursor.c, cursor.r);
    else if (key === 't' || key === 'T') { tool = tool === 'stone' ? 'start' : 'stone'; render(); }
    else if (key === 'PageUp') select(set.current - 1);
    else if (key === 'PageDown') select(set.current + 1);
    else if (key === 'Home') select(0);
    else if (key === 'End') select(set.levels.length - 1);
    else if (key === 'a' || key === 'A') ops.add();
    else if (key === 'i' || key === 'I') ops.insert();
    else if (key === 'c' || key === 'C') ops.copy();
    else if (key === 'Delete') ops.remove();
    else if (key === 'p') play(false);
    else if (key === 'P') play(true);
    else if (key === 'v' || key === 'V') { showSteps = !showSteps; render(); }
    else if (key === 'l' || key === 'L') KroxEditor.files.copyLink(false);
    else done = false;
    if (done) e.preventDefault();
  });

  // ---- play it now: the real game in a frame, on a copy of the set ----
  var playWhat = '';
  function bytesOf(levels) {
    var bytes = new Uint8Array(1 + 10 * levels.length);
    bytes[0] = levels.length;
    levels.forEach(function (l, k) { bytes.set(record(l), 1 + 10 * k); });
    return bytes;
  }
  function play(fromHere) {
    var bytes = fromHere ? bytesOf(set.levels) : bytesOf([level()]);
    var first = fromHere ? set.current + 1 : 1;
    playWhat = fromHere ? say('fromHere', { n: set.current + 1 }) : say('thisLevel', { n: set.current + 1 });
    var frame = $('game');
    frame.src = 'krox.html?skip-intro&lang=' + lang + '#levels=' + KroxLevelLink.encode(bytes) + '&level=' + first + '&one';
    $('play').hidden = false;
    playing = true;
    frame.onload = function () { frame.focus(); };
  }
  function stopPlaying(text, warn) {
    if (!playing) return;
    playing = false;
    $('play').hidden = true;
    $('game').src = 'about:blank';
    if (text) note(text, warn);
    $('board').focus({ preventScroll: true });
  }
  on('back', function () { stopPlaying(''); });
  window.addEventListener('message', function (e) {
    if (e.origin !== location.origin || !e.data || e.data.krox !== 'ended') return;
    if (e.source !== $('game').contentWindow) return;
    var cleared = e.data.code === 0;
    stopPlaying(say(cleared ? 'cleared' : 'gameOver', { what: playWhat }), !cleared);
  });

  window.addEventListener('resize', function () { board.fit(); render(); });

  // The set shown from now on (a file, a link, the draft), its answers kept.
  function setLevels(levels, undoable) {
    if (!levels.length) levels = [newLevel()];  // an empty set (a count byte of 0) is edited from one new level
    var apply = function () { set.levels = levels.slice(0, MAX); set.current = 0; };
    if (undoable) change(apply); else { apply(); changed(); }
    if (set.levels.length > GAME) note(T.gameLimit);
  }
  function start() {
    board.fit();
    var fromLink = KroxEditor.files.fromLink();
    if (!fromLink) {
      try {
        var draft = JSON.parse(localStorage.getItem(DRAFT) || 'null');
        if (draft && Array.isArray(draft.levels) && draft.levels.length) {
          set = { levels: draft.levels.slice(0, MAX).map(function (l) { return fromRecord(record(l), l.title); }), current: Math.min(draft.current | 0, draft.levels.length - 1) };
          changed();
          return;
        }
      } catch (e) { /* a broken draft: the shipped set instead */ }
      KroxEditor.files.openShipped();
    }
    changed();
  }

  if (navigator.serviceWorker && window.isSecureContext) {
    window.addEventListener('load', function () { navigator.serviceWorker.register('sw.js').catch(function () {}); });
  }

  return {
    lang: lang, T: T, say: say, note: note, ask: ask, request: request, start: start,
    setLevels: setLevels, fromRecord: fromRecord, record: record, bytesOf: bytesOf,
    allSolved: allSolved, clearable: clearable,
    levels: function () { return set.levels; },
    current: function () { return set.current; },
    board: board, newLevel: newLevel,
    cursor: function () { return { c: cursor.c, r: cursor.r }; },
    answer: function () { return answers.get(keyOf(level())) || null; }
  };
})();
