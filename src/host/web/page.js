// The page around the program: its messages and hints, the picture's size on the
// page, fullscreen and the keys the browser must not act on, pausing (a Pause key,
// the pause button, a hidden page), the offline copy, and the start of krox.js.
(function () {
  'use strict';
  var canvas = document.getElementById('canvas');
  var message = document.getElementById('message');
  var screen = document.getElementById('screen');
  var picture = document.getElementById('picture');
  var pad = document.getElementById('pad');
  var hint = document.getElementById('hint');
  var fullscreenButton = document.getElementById('fullscreen');
  var pauseButton = document.getElementById('pause');

  // The page's own texts in the program's languages.
  var TEXTS = {
    de: { update: 'Eine neue Version ist bereit:', reload: 'Neu laden' },
    en: { update: 'A new version is ready:', reload: 'Reload' }
  };
  // Every text of the hint line (the menu keys follow the language).
  var HINTS = {
    keys: 'Keypad 8 2 4 6: jump · cursor keys: jump two · Esc: give up · G: play · Alt-@/O/H: menus · Alt-X: quit',
    touch: 'Swipe: jump · long or two-finger swipe: jump two · tap: click',
    fullscreenLocked: 'Fullscreen: hold Esc to leave it',
    fullscreenUnlocked: 'Fullscreen: Esc leaves it (F11 too); the pad\'s Esc gives up',
    paused: 'Paused: Pause key or the button goes on'
  };

  function show(text, failure) {
    message.textContent = text;
    message.className = failure ? 'failure' : '';
    message.hidden = false;
  }
  // What the browser's storage could not do (files.js): it stands on the message line,
  // over the picture, until the player's next key, click or touch once the game runs.
  var storageProblem = '';
  function showStorageProblem() {
    show(storageProblem, true);
    var seen = function () {
      ['keydown', 'mousedown', 'touchstart'].forEach(function (type) { window.removeEventListener(type, seen, true); });
      if (message.textContent === storageProblem && window.Module.kroxExitCode === undefined) message.hidden = true;
    };
    ['keydown', 'mousedown', 'touchstart'].forEach(function (type) { window.addEventListener(type, seen, true); });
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
  // The menus' Alt keys of the language, as the menu bar shows their titles: the
  // hint line and the pad name them.
  var fileMenuKey = language === 'en' ? 'F' : 'D';
  var fileMenuButton = pad.querySelector('[data-code=KeyD]');
  fileMenuButton.dataset.code = 'Key' + fileMenuKey;
  fileMenuButton.dataset.key = fileMenuKey.toLowerCase();
  fileMenuButton.textContent = 'Alt-' + fileMenuKey;
  var languageButton = document.getElementById('language');
  languageButton.textContent = language === 'en' ? 'Deutsch' : 'English';
  languageButton.addEventListener('click', function () {
    var other = language === 'en' ? 'de' : 'en';
    try { localStorage.setItem(languageKey, other); } catch (e) { /* this visit only */ }
    var address = new URL(location.href);
    address.searchParams.set('lang', other);
    location.assign(address.href);  // the hidden page saves the top ten on the way
  });

  // ---- the hint line ----
  var paused = false;
  function updateHint() {
    var text = KroxInput.touchDevice ? HINTS.touch : HINTS.keys.replace('@', fileMenuKey);
    if (document.fullscreenElement) text = (keyboardLocked ? HINTS.fullscreenLocked : HINTS.fullscreenUnlocked) + ' · ' + text;
    if (paused) text = HINTS.paused;
    hint.textContent = text;
  }

  // ---- the picture's size ----
  // The largest 4:3 box that the page has room for beside (landscape) or under
  // (portrait) the pad; the canvas gets a pixel for each device pixel of it.
  function layout() {
    var width = window.innerWidth, height = window.innerHeight - document.getElementById('bar').offsetHeight;
    var portrait = height > width;
    screen.classList.toggle('portrait', portrait);
    screen.classList.toggle('landscape', !portrait);
    var padW = pad.hidden ? 0 : pad.offsetWidth + 8, padH = pad.hidden ? 0 : pad.offsetHeight + 16;
    var roomW = portrait ? width : width - padW, roomH = portrait ? height - padH : height;
    var w = Math.max(64, Math.min(roomW, roomH * 4 / 3));
    var ratio = window.devicePixelRatio || 1;
    // Whole device pixels, 4:3 as near as they come.
    var deviceW = Math.round(w * ratio), deviceH = Math.round(deviceW * 3 / 4);
    picture.style.width = deviceW / ratio + 'px';
    picture.style.height = deviceH / ratio + 'px';
    if (canvas.width !== deviceW || canvas.height !== deviceH) {
      canvas.width = deviceW;
      canvas.height = deviceH;
    }
    screen.classList.add('sized');
  }
  window.addEventListener('resize', layout);
  window.addEventListener('orientationchange', layout);
  if (window.visualViewport) window.visualViewport.addEventListener('resize', layout);
  // A new device pixel ratio (the page moved to another monitor, or zoomed) re-fits it.
  (function watchRatio() {
    if (!window.matchMedia) return;
    var query = matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
    query.addEventListener('change', function once() {
      query.removeEventListener('change', once);
      layout();
      watchRatio();
    });
  })();
  layout();
  updateHint();

  // ---- fullscreen ----
  // Chromium's Keyboard Lock keeps Esc for the page in fullscreen (a held Esc leaves);
  // other browsers leave fullscreen on Esc, as the hint line then says.
  var keyboardLocked = false;
  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (document.documentElement.requestFullscreen) {
      document.documentElement.requestFullscreen().catch(function () {});
    }
  }
  document.addEventListener('fullscreenchange', function () {
    keyboardLocked = false;
    if (document.fullscreenElement && navigator.keyboard && navigator.keyboard.lock) {
      navigator.keyboard.lock(['Escape']).then(function () { keyboardLocked = true; updateHint(); },
                                               function () { updateHint(); });
    } else if (!document.fullscreenElement && navigator.keyboard && navigator.keyboard.unlock) {
      navigator.keyboard.unlock();
    }
    updateHint();
    layout();
  });
  function buttonDone(button) {
    button.blur();  // Enter and Space belong to the game
    canvas.focus({ preventScroll: true });
  }
  fullscreenButton.addEventListener('click', function () {
    toggleFullscreen();
    buttonDone(fullscreenButton);
  });

  // ---- pausing ----
  // The machine halts (time, sound and the game's timer stand still) while the player
  // pauses it or the page is hidden; it goes on when neither holds.
  var hidden = document.visibilityState === 'hidden';
  function applyHalt() {
    var m = window.Module;
    if (m && m.kroxRunning && m.kroxExitCode === undefined && m._krox_set_halted) m._krox_set_halted(paused || hidden ? 1 : 0);
    pauseButton.textContent = paused ? 'Go on' : 'Pause';
    updateHint();
  }
  function togglePause() {
    paused = !paused;
    applyHalt();
  }
  pauseButton.addEventListener('click', function () {
    togglePause();
    buttonDone(pauseButton);
  });

  // Keys that the browser would act on (scrolling, find, menus, reload) go to the game
  // only; F11 and Alt+Enter switch fullscreen, Pause pauses. The game's own handler
  // (SDL's) runs after this one; typed text still arrives, since only keys that type
  // none are held back.
  var held = /^(F\d+|Arrow\w+|Home|End|PageUp|PageDown|Insert|Delete|Tab|Backspace|Escape|Enter|NumpadEnter)$/;
  window.addEventListener('keydown', function (e) {
    if (e.code === 'F11' || (e.key === 'Enter' && e.altKey)) {
      e.preventDefault();
      if (!e.repeat) toggleFullscreen();
      return;
    }
    if (e.code === 'Pause') {
      e.preventDefault();
      e.stopImmediatePropagation();
      if (!e.repeat) togglePause();
      return;
    }
    var altgr = e.getModifierState && e.getModifierState('AltGraph');
    if (held.test(e.key) || held.test(e.code) || (e.altKey && !altgr) || (e.ctrlKey && !altgr)) e.preventDefault();
  }, true);
  canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
  // The player's input wakes the game that sleeps until its next picture (WebPacer).
  ['keydown', 'keypress', 'keyup', 'mousedown', 'mouseup', 'mousemove', 'pointerdown', 'touchstart',
   'touchend'].forEach(function (type) {
    window.addEventListener(type, function () {
      if (window.Module && window.Module.kroxWake) window.Module.kroxWake();
    }, true);
  });

  // A hidden page may be closed or reloaded without a further word: the program saves
  // its top ten then, as closing its window does on the desktop, and halts until the
  // page is shown again.
  function pageHidden() {
    var m = window.Module;
    if (!m || !m.kroxRunning || m.kroxExitCode !== undefined || !m._krox_page_hidden) return;
    m._krox_page_hidden();
    m.kroxFiles.flush();
  }
  document.addEventListener('visibilitychange', function () {
    hidden = document.visibilityState === 'hidden';
    if (hidden) pageHidden();
    applyHalt();
  });
  window.addEventListener('pagehide', pageHidden);

  // ---- the offline copy and new versions ----
  // After one visit the page, the program and its data come from the service worker's
  // cache (sw.js, renewed by each build). A new build's worker waits until the player
  // asks for it: the bar offers it, and only this page reloads into it (other open
  // pages play on with their own build).
  var updateNote = document.getElementById('update');
  function offerUpdate(registration) {
    if (!registration.waiting || !navigator.serviceWorker.controller) return;
    updateNote.querySelector('span').textContent = TEXTS[language].update;
    var button = updateNote.querySelector('button');
    button.textContent = TEXTS[language].reload;
    button.onclick = function () {
      navigator.serviceWorker.addEventListener('controllerchange', function () { location.reload(); });
      if (registration.waiting) registration.waiting.postMessage('krox-take-over');
      else location.reload();
    };
    updateNote.hidden = false;
    hint.hidden = true;
  }
  if (navigator.serviceWorker && window.isSecureContext) {
    window.addEventListener('load', function () {
      navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' }).then(function (registration) {
        offerUpdate(registration);
        // A page left open looks for a new build whenever it is shown again.
        document.addEventListener('visibilitychange', function () {
          if (document.visibilityState === 'visible') registration.update().catch(function () {});
        });
        registration.addEventListener('updatefound', function () {
          var worker = registration.installing;
          worker.addEventListener('statechange', function () {
            if (worker.state === 'installed') offerUpdate(registration);
          });
        });
      }).catch(function (e) { console.warn('krox: no offline copy: ' + e); });
    });
  }

  // ---- the program ----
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
    kroxStarted: function () {
      window.Module.kroxRunning = true;
      layout();  // the program made the canvas its own size
      if (storageProblem) showStorageProblem();
      else message.hidden = true;
      canvas.focus({ preventScroll: true });
      applyHalt();
    },
    kroxEnded: function (code) {
      window.Module.kroxExitCode = code;
      KroxInput.openKeyboard(false);
      var said = consoleLines.join(' ').trim();
      show((said ? said + ' — ' : '') + 'Krox has ended. Reload the page to play again.', code !== 0 || said !== '');
    },
    // The program waits for typed text (a name, a file name) or no longer does.
    kroxWantsText: function (wants) {
      KroxInput.openKeyboard(wants);
      window.Module.kroxFiles.textEntry(wants);
    },
    kroxFailed: fail,
    kroxWarn: function (text) { console.warn('krox: ' + text); },
    // Text '': the storage works again.
    kroxStorageFailed: function (text) {
      storageProblem = text;
      if (text) console.warn('krox: ' + text);
      if (window.Module.kroxExitCode !== undefined) return;
      if (text && window.Module.kroxRunning) showStorageProblem();
      else if (text) show(text, true);
      else if (window.Module.kroxRunning && message.className === 'failure') message.hidden = true;
    }
  };

  // A file that does not arrive (krox.data, krox.wasm) ends up here.
  window.addEventListener('error', function (e) {
    var text = (e.message || 'an error in the page').replace(/^Uncaught (Error: )?/, '');
    var file = /krox(\.[0-9a-f]+)?\.(data|wasm)/.exec(text);
    fail(file ? 'its file krox.' + file[2] + ' did not load (' + text + ').' : text);
  });
  window.addEventListener('unhandledrejection', function (e) {
    fail(String(e.reason && e.reason.message || e.reason));
  });

  var script = document.createElement('script');
  script.src = 'krox.js';
  script.onerror = function () { fail('krox.js did not load.'); };
  document.body.appendChild(script);
})();
