// SPDX-License-Identifier: GPL-2.0-or-later
// Opening a replay file in the page: ?replay=URL (a file of this same site), the
// "Replay …" button's file picker (on the message line of an ended page), or a file
// dropped on the page at any time. A file picked or
// dropped starts the page again with it (handed over for that one load in
// sessionStorage); the program then plays it at real speed on a scratch copy of its
// files, takes no input of the player's, and neither keeps nor resumes a run.
var KroxReplayOpen = (function () {
  'use strict';
  var KEY = 'krox-replay-open';
  var LIMIT = 2 << 20;  // bytes: an hour of play is about 10 KB

  function toBase64(bytes) {
    var text = '';
    for (var i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  }
  function fromBase64(text) {
    return Uint8Array.from(atob(text), function (c) { return c.charCodeAt(0); });
  }

  // Starts the page again with `file` (a File); `say` tells a problem on the message line.
  function openFile(file, say) {
    if (!file) return;
    if (file.size > LIMIT) { say(file.name + ': ' + KroxTexts.t('replayTooLarge')); return; }
    file.arrayBuffer().then(function (buffer) {
      try {
        sessionStorage.setItem(KEY, toBase64(new Uint8Array(buffer)));
      } catch (e) {
        say(file.name + ': ' + String(e));
        return;
      }
      var params = new URLSearchParams(location.search);
      params.set('replay', '');
      location.search = params.toString();
    }, function (e) { say(file.name + ': ' + String(e)); });
  }

  // The picker behind `button`, and files dropped anywhere on the page.
  function offer(button, say) {
    var input = document.createElement('input');
    input.type = 'file';
    input.accept = '.kxr';
    input.hidden = true;
    document.body.appendChild(input);
    button.addEventListener('click', function () { input.click(); });
    input.addEventListener('change', function () { openFile(input.files[0], say); });
    document.addEventListener('dragover', function (e) {
      if (e.dataTransfer && Array.prototype.indexOf.call(e.dataTransfer.types, 'Files') >= 0) e.preventDefault();
    });
    document.addEventListener('drop', function (e) {
      if (!e.dataTransfer || !e.dataTransfer.files.length) return;
      e.preventDefault();
      openFile(e.dataTransfer.files[0], say);
    });
  }

  // The replay this load shows, for the program: Module.kroxReplayBytes, a function
  // that gives a Promise of its bytes, when the address asks for one (?replay= with a
  // URL of this site, or empty for the file handed over).
  function prepare(Module) {
    var bytes = replayAsked();
    if (bytes) Module.kroxReplayBytes = bytes;
  }
  function replayAsked() {
    var params = new URLSearchParams(location.search);
    if (!params.has('replay')) return null;
    var asked = params.get('replay');
    if (!asked) {
      var kept = null;
      try {
        kept = sessionStorage.getItem(KEY);
        sessionStorage.removeItem(KEY);
      } catch (e) { /* no sessionStorage */ }
      return function () {
        return kept ? Promise.resolve(fromBase64(kept)) : Promise.reject(new Error(KroxTexts.t('replayGone')));
      };
    }
    var url;
    try { url = new URL(asked, location.href); } catch (e) { url = null; }
    if (!url || url.origin !== location.origin) {
      return function () { return Promise.reject(new Error(asked + ': ' + KroxTexts.t('replayElsewhere'))); };
    }
    return function () {
      return fetch(url.href).then(function (r) {
        if (!r.ok) throw new Error(asked + ': HTTP ' + r.status);
        return r.arrayBuffer();
      }).then(function (buffer) {
        if (buffer.byteLength > LIMIT) throw new Error(asked + ': ' + KroxTexts.t('replayTooLarge'));
        return buffer;
      });
    };
  }

  return { offer: offer, prepare: prepare };
})();
