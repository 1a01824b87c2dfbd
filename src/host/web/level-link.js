// SPDX-License-Identifier: GPL-2.0-or-later
// A level set in a link's fragment (#levels=..., never sent to a server): the level
// file's bytes in URL-safe base64, checked whole before anything uses them. Shared
// by the game's page (krox.html#levels=... plays the set) and the level editor; the
// page's texts (texts.js) come first.
var KroxLevelLink = (function () {
  'use strict';
  var RECORD = 10;
  var MAX_LEVELS = 255;      // what the file's count byte can say
  var GAME_LEVELS = 99;      // what the game holds of one file
  var MAX_TEXT = 8192;       // base64 of 255 levels is 3402 characters; longer is no set

  // The refusals' texts, in the page's tables (texts.js) under `link`.
  function messages(lang) {
    var tables = window.KroxTexts.tables;
    return (tables[lang] || tables.en).link;
  }

  function fill(text, args) {
    return text.replace(/\{(\w+)\}/g, function (m, k) { return k in args ? String(args[k]) : m; });
  }
  // The message of a refusal in the language `lang` ('de' or 'en').
  function describe(error, lang) {
    return fill(messages(lang)[error.code], error);
  }

  // The whole sentence for a refused link.
  function refusal(error, lang) {
    return messages(lang).prefix + describe(error, lang);
  }

  function encode(bytes) {
    var text = '';
    for (var i = 0; i < bytes.length; ++i) text += String.fromCharCode(bytes[i]);
    return btoa(text).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }

  // The bytes of a level file from the fragment's text, or {error: {code, ...}}. A
  // set is taken only whole: the count byte's levels exactly, each start on the board.
  function decode(text) {
    text = String(text || '');
    if (text.length > MAX_TEXT) return { error: { code: 'long', n: text.length } };
    if (!text) return { error: { code: 'empty' } };
    var bad = /[^A-Za-z0-9_-]/.exec(text.replace(/=+$/, ''));
    if (bad) return { error: { code: 'base64', c: bad[0] } };
    if (text.replace(/=+$/, '').length % 4 === 1) return { error: { code: 'cut' } };
    var raw;
    try {
      raw = atob(text.replace(/-/g, '+').replace(/_/g, '/').replace(/=+$/, ''));
    } catch (e) {
      return { error: { code: 'base64', c: text.slice(-1) } };
    }
    var bytes = new Uint8Array(raw.length);
    for (var i = 0; i < raw.length; ++i) bytes[i] = raw.charCodeAt(i);
    if (!bytes.length) return { error: { code: 'empty' } };
    var records = Math.floor((bytes.length - 1) / RECORD);
    if (records > MAX_LEVELS) return { error: { code: 'many', n: records } };
    var count = bytes[0], need = 1 + RECORD * count;
    if (bytes.length !== need) return { error: { code: 'length', n: count, need: need, have: bytes.length } };
    for (var k = 0; k < count; ++k) {
      var c = bytes[1 + RECORD * k + 8], r = bytes[1 + RECORD * k + 9];
      if (c < 1 || c > 8 || r < 1 || r > 8) return { error: { code: 'start', k: k + 1, c: c, r: r } };
    }
    return { bytes: bytes };
  }

  // The fragment's parts: levels (text), level (1-255, default 1), one (a single game).
  function parseFragment(hash) {
    var out = { levels: null, level: 1, one: false };
    String(hash || '').replace(/^#/, '').split('&').forEach(function (part) {
      var eq = part.indexOf('='), key = eq < 0 ? part : part.slice(0, eq), value = eq < 0 ? '' : part.slice(eq + 1);
      if (key === 'levels') out.levels = value;
      else if (key === 'level' && /^\d{1,3}$/.test(value)) out.level = Math.max(1, Math.min(MAX_LEVELS, +value));
      else if (key === 'one') out.one = true;
    });
    return out;
  }

  // What the game gets of a set: all of it when it holds at most 99 levels, else
  // the 99 from the start level on (the game's level numbers then count from there).
  function forGame(bytes, level) {
    var count = bytes[0];
    level = Math.max(1, Math.min(level, Math.max(count, 1)));
    if (count <= GAME_LEVELS) return { bytes: bytes, level: level, first: 1 };
    var n = Math.min(GAME_LEVELS, count - level + 1);
    var part = new Uint8Array(1 + RECORD * n);
    part[0] = n;
    part.set(bytes.subarray(1 + RECORD * (level - 1), 1 + RECORD * (level - 1 + n)), 1);
    return { bytes: part, level: 1, first: level };
  }

  // The game's page: a #levels= fragment makes this visit play that set (files.js
  // keeps it off the player's stored files). Returns null (no set), an error
  // message, or true after setting the module's fields.
  function prepareGame(module, lang) {
    var fragment = parseFragment(location.hash);
    if (fragment.levels === null) return null;
    var decoded = decode(fragment.levels);
    if (decoded.error) return refusal(decoded.error, lang);
    var game = forGame(decoded.bytes, fragment.level);
    module.kroxLevelSet = game.bytes;
    module.kroxStartLevel = game.level;
    module.kroxOneGame = fragment.one;
    return true;
  }

  return {
    RECORD: RECORD, MAX_LEVELS: MAX_LEVELS, GAME_LEVELS: GAME_LEVELS,
    encode: encode, decode: decode, describe: describe, refusal: refusal, parseFragment: parseFragment,
    forGame: forGame, prepareGame: prepareGame
  };
})();
