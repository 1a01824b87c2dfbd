// SPDX-License-Identifier: GPL-2.0-or-later
// The level editor's files and links: .XRL files and the text format of krox-levels
// (file picker, drag and drop, save as a download), the shipped set, and the set in
// a link's fragment (editor.html#levels=... edits it, krox.html#levels=... plays it).
KroxEditor.files = (function (E) {
  'use strict';
  var T = E.T, $ = function (id) { return document.getElementById(id); };
  var setName = 'LEVELS';

  function isLevelFile(name, bytes) {
    if (/\.xrl$/i.test(name)) return true;
    if (/\.(txt|text|levels)$/i.test(name)) return false;
    // Neither: a level file has the size its count byte says, text has no such bytes.
    return bytes.length === 1 + 10 * bytes[0];
  }
  function baseName(name) { return name.replace(/^.*[\\/]/, '').replace(/\.[^.]*$/, '') || 'LEVELS'; }

  // Bytes of a file named `name`, as the level tool reads them.
  function load(name, bytes) {
    if (isLevelFile(name, bytes)) {
      return E.request('read', { bytes: Array.from(bytes) }).then(function (reply) {
        var r = reply.result;
        var levels = r.records.map(function (rec) { return E.fromRecord(rec, ''); });
        return { levels: levels, problems: r.problems };
      });
    }
    var text = new TextDecoder('utf-8').decode(bytes);
    return E.request('parse', { text: text, name: name }).then(function (reply) {
      var r = reply.result;
      return { levels: r.levels.map(function (l) { return E.fromRecord(l.record, l.title); }), problems: r.errors };
    });
  }
  function take(name, bytes) {
    return load(name, bytes).then(function (got) {
      if (!got.levels.length) {
        E.note(E.say('notLevels', { name: name }) + (got.problems.length ? ' ' + got.problems.join('; ') : ''), true);
        return false;
      }
      setName = baseName(name);
      E.setLevels(got.levels, true);
      var text = E.say('opened', { name: name, n: Math.min(got.levels.length, KroxLevelLink.MAX_LEVELS) });
      if (got.problems.length) text += ' ' + got.problems.slice(0, 3).join('; ');
      if (got.levels.length > KroxLevelLink.GAME_LEVELS) text += ' ' + T.gameLimit;
      E.note(text, got.problems.length > 0);
      return true;
    });
  }
  function takeFile(file) {
    if (file.size > (1 << 20)) {
      E.note(E.say('notLevels', { name: file.name }), true);
      return Promise.resolve(false);
    }
    return file.arrayBuffer().then(function (buffer) { return take(file.name, new Uint8Array(buffer)); });
  }

  $('file').addEventListener('change', function (e) {
    var file = e.target.files && e.target.files[0];
    e.target.value = '';
    if (file) takeFile(file);
  });
  function open() { $('file').click(); }
  $('open').addEventListener('click', open);

  // Drag and drop anywhere on the page.
  var depth = 0;
  function hasFiles(e) { return e.dataTransfer && Array.prototype.indexOf.call(e.dataTransfer.types, 'Files') >= 0; }
  document.addEventListener('dragenter', function (e) { if (hasFiles(e)) { ++depth; $('drop').hidden = false; } });
  document.addEventListener('dragleave', function () { if (--depth <= 0) { depth = 0; $('drop').hidden = true; } });
  document.addEventListener('dragover', function (e) { if (hasFiles(e)) e.preventDefault(); });
  document.addEventListener('drop', function (e) {
    if (!hasFiles(e)) return;
    e.preventDefault();
    depth = 0;
    $('drop').hidden = true;
    if (e.dataTransfer.files[0]) takeFile(e.dataTransfer.files[0]);
  });

  function download(name, bytes, type) {
    var url = URL.createObjectURL(new Blob([bytes], { type: type }));
    var a = document.createElement('a');
    a.href = url;
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function () { URL.revokeObjectURL(url); }, 10000);
    E.note(E.say('saved', { name: name }));
  }
  // Saving a set with a level that cannot be cleared, or too many for the game, asks first.
  function confirmSave() {
    return E.allSolved().then(function () {
      var bad = [];
      E.levels().forEach(function (l, k) { if (E.clearable(l) === false) bad.push(k + 1); });
      var questions = [];
      if (bad.length) questions.push(E.say('askUnsolvable', { list: bad.join(', ') }));
      if (E.levels().length > KroxLevelLink.GAME_LEVELS) questions.push(E.say('askMany', { n: E.levels().length }));
      return questions.reduce(function (p, q) {
        return p.then(function (yes) { return yes && E.ask(q); });
      }, Promise.resolve(true));
    });
  }
  function saveXrl() {
    return confirmSave().then(function (yes) {
      if (yes) download(setName + '.XRL', E.bytesOf(E.levels()), 'application/octet-stream');
      return yes;
    });
  }
  function saveText() {
    var levels = E.levels();
    return E.request('format', {
      records: levels.map(E.record),
      titles: levels.map(function (l, k) { return l.title || E.say('untitled', { n: k + 1 }); })
    }).then(function (reply) {
      download(setName + '.txt', reply.result, 'text/plain;charset=utf-8');
    });
  }
  $('save-xrl').addEventListener('click', saveXrl);
  $('save-text').addEventListener('click', saveText);

  // ---- links ----
  function link(play) {
    var address = new URL(play ? 'krox.html' : 'editor.html', location.href);
    address.hash = 'levels=' + KroxLevelLink.encode(E.bytesOf(E.levels())) + (play ? '&level=' + (E.current() + 1) : '');
    return address.href;
  }
  function copyLink(play) {
    var text = link(play), field = $('link');
    field.value = text;
    field.hidden = false;
    var copied = navigator.clipboard && navigator.clipboard.writeText ? navigator.clipboard.writeText(text) : Promise.reject();
    return copied.then(function () {
      E.note(E.say('linkCopied', { n: text.length }));
    }, function () {
      field.focus();
      field.select();
      E.note(T.linkShown);
    });
  }
  $('copy-link').addEventListener('click', function () { copyLink(false); });
  $('copy-play-link').addEventListener('click', function () { copyLink(true); });

  // A set in this page's own link: taken (and the fragment dropped, so that the
  // draft of further edits is what a reload shows). False without one, or when the
  // link is refused (its reason in the note).
  function fromLink() {
    var fragment = KroxLevelLink.parseFragment(location.hash);
    if (fragment.levels === null) return false;
    history.replaceState(null, '', location.pathname + location.search);
    var decoded = KroxLevelLink.decode(fragment.levels);
    if (decoded.error) {
      E.note(KroxLevelLink.refusal(decoded.error, E.lang), true);
      return false;
    }
    var bytes = decoded.bytes, levels = [];
    for (var k = 0; k < bytes[0]; ++k) levels.push(E.fromRecord(Array.from(bytes.subarray(1 + 10 * k, 11 + 10 * k)), ''));
    E.setLevels(levels, false);
    return true;
  }
  // The game's own set, as a start: its text sources (with the titles), else KROX.XRL.
  function fetchLevels(address, name) {
    return fetch(address).then(function (r) {
      if (!r.ok) throw new Error(r.status);
      return r.arrayBuffer();
    }).then(function (buffer) {
      return load(name, new Uint8Array(buffer));
    }).then(function (got) {
      if (!got.levels.length || got.problems.length) throw new Error('no levels');
      return got;
    });
  }
  function openShipped() {
    fetchLevels('levels.txt', 'levels.txt').catch(function () {
      return fetchLevels('KROX.XRL', 'KROX.XRL');
    }).then(function (got) {
      setName = 'KROX';
      E.setLevels(got.levels, false);
    }).catch(function () { /* the page stays with its one new level */ });
  }

  return { open: open, saveXrl: saveXrl, saveText: saveText, copyLink: copyLink, link: link,
           fromLink: fromLink, openShipped: openShipped, take: take };
})(KroxEditor);
KroxEditor.start();
