// The page around the program: its messages, the fullscreen switch, the keys the
// browser must not act on, and the start of krox.js.
(function () {
  'use strict';
  var canvas = document.getElementById('canvas');
  var message = document.getElementById('message');
  var screen = document.getElementById('screen');
  var button = document.getElementById('fullscreen');

  function show(text, failure) {
    message.textContent = text;
    message.className = failure ? 'failure' : '';
    message.hidden = false;
  }
  function fail(text) {
    show('Krox cannot run: ' + text, true);
  }

  // What the program needs of the browser.
  var missing = [];
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') missing.push('WebAssembly');
  if (!canvas.getContext || !canvas.getContext('2d')) missing.push('a canvas');
  if (!window.indexedDB) missing.push('IndexedDB (for the scores)');
  if (missing.length) {
    fail('this browser lacks ' + missing.join(', ') + '. Try a current Chromium, Firefox or Safari.');
    return;
  }

  // The language: ?lang=de or ?lang=en, else the one the page's switch remembered,
  // else English where the browser's first language is English, else German. The
  // program takes it at its start; the switch starts the page again in the other one.
  var languageKey = 'krox-language';
  function remembered() {
    try { return localStorage.getItem(languageKey); } catch (e) { return null; }
  }
  function chooseLanguage() {
    var asked = new URLSearchParams(location.search).get('lang');
    if (asked === 'de' || asked === 'en') return asked;
    var kept = remembered();
    if (kept === 'de' || kept === 'en') return kept;
    var first = (navigator.languages && navigator.languages[0]) || navigator.language || '';
    return /^en([-_]|$)/i.test(first) ? 'en' : 'de';
  }
  var language = chooseLanguage();
  document.documentElement.lang = language;
  // The menus' Alt keys of the language, as the menu bar shows their titles.
  document.getElementById('menu-keys').textContent = language === 'en' ? 'Alt-F/O/H' : 'Alt-D/O/H';
  var languageButton = document.getElementById('language');
  languageButton.textContent = language === 'en' ? 'Deutsch' : 'English';
  languageButton.addEventListener('click', function () {
    var other = language === 'en' ? 'de' : 'en';
    try { localStorage.setItem(languageKey, other); } catch (e) { /* this visit only */ }
    var address = new URL(location.href);
    address.searchParams.set('lang', other);
    location.assign(address.href);  // the hidden page saves the top ten on the way
  });

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (screen.requestFullscreen) {
      screen.requestFullscreen().catch(function () {});
    }
  }
  button.addEventListener('click', function () {
    toggleFullscreen();
    button.blur();  // Enter and Space belong to the game
    canvas.focus();
  });

  // Keys that the browser would act on (scrolling, find, menus, reload) go to the game
  // only; F11 and Alt+Enter switch fullscreen. The game's own handler (SDL's) runs after
  // this one; typed text still arrives, since only keys that type none are held back.
  var held = /^(F\d+|Arrow\w+|Home|End|PageUp|PageDown|Insert|Delete|Tab|Backspace|Escape|Enter|NumpadEnter)$/;
  window.addEventListener('keydown', function (e) {
    if (e.code === 'F11' || (e.key === 'Enter' && e.altKey)) {
      e.preventDefault();
      if (!e.repeat) toggleFullscreen();
      return;
    }
    var altgr = e.getModifierState && e.getModifierState('AltGraph');
    if (held.test(e.key) || held.test(e.code) || (e.altKey && !altgr) || (e.ctrlKey && !altgr)) e.preventDefault();
  }, true);
  canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
  // A hidden page may be closed or reloaded without a further word: the program saves
  // its top ten then, as closing its window does on the desktop, and plays on.
  function pageHidden() {
    var m = window.Module;
    if (!m || !m.kroxRunning || m.kroxExitCode !== undefined || !m._krox_page_hidden) return;
    m._krox_page_hidden();
    m.kroxFiles.flush();
  }
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') pageHidden();
  });
  window.addEventListener('pagehide', pageHidden);

  // The program's last lines on its console (a message before it ends).
  var consoleLines = [];
  window.Module = {
    canvas: canvas,
    kroxLanguage: language,
    print: function (text) {
      console.log(text);
      consoleLines.push(text);
      if (consoleLines.length > 3) consoleLines.shift();
    },
    printErr: function (text) { console.warn(text); },
    setStatus: function (text) { if (text) show(text.replace(/\(\d+\/\d+\)/, '').trim() || 'Loading Krox …'); },
    onAbort: function (what) { fail(String(what)); },
    kroxStarted: function () { window.Module.kroxRunning = true; message.hidden = true; canvas.focus(); },
    kroxEnded: function (code) {
      window.Module.kroxExitCode = code;
      var said = consoleLines.join(' ').trim();
      show((said ? said + ' — ' : '') + 'Krox has ended. Reload the page to play again.', code !== 0 || said !== '');
    },
    kroxFailed: fail,
    kroxWarn: function (text) { console.warn('krox: ' + text); }
  };

  // A file that does not arrive (krox.data, krox.wasm) ends up here.
  window.addEventListener('error', function (e) {
    var text = (e.message || 'an error in the page').replace(/^Uncaught (Error: )?/, '');
    var file = /krox\.(data|wasm)/.exec(text);
    fail(file ? 'its file ' + file[0] + ' did not load (' + text + ').' : text);
  });
  window.addEventListener('unhandledrejection', function (e) {
    fail(String(e.reason && e.reason.message || e.reason));
  });

  var script = document.createElement('script');
  script.src = 'krox.js';
  script.onerror = function () { fail('krox.js did not load.'); };
  document.body.appendChild(script);
})();
