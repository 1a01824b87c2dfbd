// SPDX-License-Identifier: GPL-2.0-or-later
// The level editor's solver, off the page's thread: krox-levels.wasm (the level
// tool's own code) answers each request {id, op, ...} with {id, result, ms}.
//   analyse {record: 10 bytes}            what check and rate say of one level
//   read    {bytes}                       a level file's records and problems
//   parse   {text, name}                  the text format's levels and errors
//   format  {records: [10 bytes...], titles: [...]}   the text format
'use strict';
importScripts('krox-levels.js');

var ready = KroxLevelsModule().then(function (m) {
  // Bytes into the module's memory for one call.
  function withBytes(bytes, use) {
    var p = m._malloc(Math.max(1, bytes.length));
    m.HEAPU8.set(bytes, p);
    try { return use(p); } finally { m._free(p); }
  }
  function withText(text, use) {
    var n = m.lengthBytesUTF8(text) + 1, p = m._malloc(n);
    m.stringToUTF8(text, p, n);
    try { return use(p); } finally { m._free(p); }
  }
  function answer(p) { return m.UTF8ToString(p); }
  return {
    analyse: function (q) {
      return JSON.parse(withBytes(Uint8Array.from(q.record), function (p) { return answer(m._krox_levels_analyse(p)); }));
    },
    read: function (q) {
      var bytes = new Uint8Array(q.bytes);
      return JSON.parse(withBytes(bytes, function (p) { return answer(m._krox_levels_read(p, bytes.length)); }));
    },
    parse: function (q) {
      return JSON.parse(withText(q.text, function (t) {
        return withText(q.name || 'text', function (n) { return answer(m._krox_levels_parse(t, n)); });
      }));
    },
    format: function (q) {
      var flat = new Uint8Array(q.records.length * 10);
      q.records.forEach(function (r, k) { flat.set(r, 10 * k); });
      var titles = q.titles.map(function (t) { return String(t || '').replace(/[\r\n]+/g, ' '); }).join('\n');
      return withBytes(flat, function (p) {
        return withText(titles, function (t) { return answer(m._krox_levels_format(p, q.records.length, t)); });
      });
    }
  };
});

self.onmessage = function (event) {
  var q = event.data;
  ready.then(function (ops) {
    var t0 = performance.now();
    var result = ops[q.op](q);
    self.postMessage({ id: q.id, result: result, ms: performance.now() - t0 });
  }).catch(function (e) {
    self.postMessage({ id: q.id, error: String(e && e.message || e) });
  });
};
