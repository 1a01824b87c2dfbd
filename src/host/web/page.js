// SPDX-License-Identifier: GPL-2.0-or-later
// The page around the program: its messages and hints, the prompt line (what the
// game waits for, on a touch device), the picture's size on the page, fullscreen and
// the keys the browser must not act on, pausing (a Pause key, the pause button, a
// hidden page), the port menu's button, "Play again", the offline copy, and the start
// of krox.js. Its texts come from texts.js, in the game's language.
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
  var menuButton = document.getElementById('menu');
  var againButton = document.getElementById('again');
  var openReplayButton = document.getElementById('open-replay');
  var prompt = document.getElementById('prompt');
  var T = KroxTexts.t;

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
    show(T('cannotRun', text), true);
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
  KroxTexts.use(language);
  // The page's own texts in the game's language.
  [[pauseButton, 'pause', 'pauseTitle'], [fullscreenButton, 'fullscreen', 'fullscreenTitle'],
   [menuButton, 'menu', 'menuTitle'], [againButton, 'playAgain'],
   [openReplayButton, 'openReplay', 'openReplayTitle']].forEach(function (b) {
    b[0].textContent = T(b[1]);
    if (b[2]) b[0].title = T(b[2]);
  });
  // A keyboard's player learns the menu's key from its button.
  if (!KroxInput.touchDevice) menuButton.textContent = T('menu') + ' (F12)';

  // What the program needs of the browser.
  var missing = [];
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') missing.push(T('lackWasm'));
  // The picture's context, made once here (its attributes hold from the first call on):
  // opaque, and desynchronized, so that a picture put on it reaches the screen without a
  // pass of the page's own rendering (style, layout, paint, commit) each time.
  var context = canvas.getContext && canvas.getContext('2d', { alpha: false, desynchronized: true });
  if (!context) missing.push(T('lackCanvas'));
  if (!window.indexedDB) missing.push(T('lackStorage'));
  if (missing.length) {
    fail(T('lacks', missing.join(', ')));
    return;
  }

  // The menus' Alt keys of the language, as the menu bar shows their titles: the
  // hint line and the pad name them.
  var fileMenuKey = language === 'en' ? 'F' : 'D';
  var fileMenuButton = pad.querySelector('[data-code=KeyD]');
  fileMenuButton.dataset.code = 'Key' + fileMenuKey;
  fileMenuButton.dataset.key = fileMenuKey.toLowerCase();
  fileMenuButton.textContent = 'Alt-' + fileMenuKey;
  var languageButton = document.getElementById('language');
  languageButton.textContent = T('otherLanguage');
  languageButton.addEventListener('click', function () {
    var other = language === 'en' ? 'de' : 'en';
    try { localStorage.setItem(languageKey, other); } catch (e) { /* this visit only */ }
    var address = new URL(location.href);
    address.searchParams.set('lang', other);
    location.assign(address.href);  // the hidden page saves the top ten on the way
  });

  // ---- the hint line ----
  var paused = false;
  var menuOpen = false;
  function updateHint() {
    var text = KroxInput.touchDevice ? T('hintTouch') : T('hintKeys', fileMenuKey);
    if (document.fullscreenElement) text = T(keyboardLocked ? 'fullscreenLocked' : 'fullscreenUnlocked') + ' · ' + text;
    if (paused) text = T('paused');
    hint.textContent = text;
  }

  // ---- the picture's size ----
  // The largest 4:3 box that the page has room for beside (landscape) or under
  // (portrait) the pad; the canvas gets a pixel for each device pixel of it.
  var canvasCleared = false;
  window.kroxCanvasCleared = function () {
    var was = canvasCleared;
    canvasCleared = false;
    return was;
  };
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
      // A new size clears the canvas: the program paints it whole again, even when it
      // comes back to the size it had before (WebScreen).
      canvasCleared = true;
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
  updateHint();  // first: the hint's lines decide the bar's height, and so the picture's room
  layout();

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
    var m = window.Module;
    if (m && m.kroxRunning && m._krox_port_refresh) m._krox_port_refresh();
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
    pauseButton.textContent = T(paused ? 'goOn' : 'pause');
    updateHint();
    updatePrompt();
  }
  function togglePause() {
    paused = !paused;
    applyHalt();
    var m = window.Module;
    if (m && m.kroxRunning && m.kroxExitCode === undefined && m._krox_port_paused) m._krox_port_paused(paused ? 1 : 0);
  }
  pauseButton.addEventListener('click', function () {
    togglePause();
    buttonDone(pauseButton);
  });

  // ---- the port menu ----
  // The button opens it or closes it, as F12 does (the program draws it).
  menuButton.addEventListener('click', function () {
    var m = window.Module;
    if (m && m.kroxRunning && m.kroxExitCode === undefined && m._krox_port_toggle) m._krox_port_toggle();
    buttonDone(menuButton);
  });

  // ---- the prompt line ----
  // On a touch device a line under the picture says what the game waits for
  // (Keyboard::Prompt: 1 the start screen, 2 a game to start, 3 any key), a name, a
  // pause or the open menu; a desktop without touch shows none.
  var waitingFor = 0, typing = false;
  function updatePrompt() {
    var text = '';
    if (menuOpen) text = T('promptMenu');
    else if (paused) text = T('promptPaused');
    else if (typing) text = T('promptName');
    else if (waitingFor === 1) text = T('startScreen');
    else if (waitingFor === 2) text = T('promptStart');
    else if (waitingFor === 3) text = T('promptGoOn');
    if (window.Module && window.Module.kroxExitCode !== undefined) text = '';
    // On a touch device the prompt stands in the hint line's place while it says
    // something; the bar keeps its one row, so the picture stays put.
    var shown = KroxInput.touchDevice && text !== '';
    if (prompt.textContent === text && prompt.hidden === !shown) return;
    prompt.textContent = text;
    prompt.hidden = !shown;
    hint.hidden = shown || (updateNote && !updateNote.hidden);
    layout();
  }
  // A tap on the start screen cuts it short, and one on "Game Over" or "Next Level"
  // goes on, as a key does.
  KroxInput.tapIsKey = function () { return (waitingFor === 1 || waitingFor === 3) && !menuOpen && !paused; };

  // ---- the end ----
  // "Play again" starts the program afresh (an installed web app has no reload button).
  // After a replay shown, the player's own game.
  againButton.addEventListener('click', function () {
    var params = new URLSearchParams(location.search);
    if (!params.has('replay')) { location.reload(); return; }
    params.delete('replay');
    location.search = params.toString();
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
    updateNote.querySelector('span').textContent = T('update');
    var button = updateNote.querySelector('button');
    button.textContent = T('reload');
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
    kroxContext: context,
    kroxLanguage: language,
    print: function (text) {
      console.log(text);
      consoleLines.push(text);
      if (consoleLines.length > 3) consoleLines.shift();
    },
    printErr: function (text) { console.warn(text); },
    setStatus: function (text) { if (text) show(text.replace(/\(\d+\/\d+\)/, '').trim() || T('loading')); },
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
      // The level editor's single game (in a frame of editor.html) goes back to it.
      if (window.Module.kroxOneGame && window.parent !== window) {
        window.parent.postMessage({ krox: 'ended', code: code }, location.origin);
      }
      KroxInput.openKeyboard(false);
      var said = consoleLines.join(' ').trim();
      show((said ? said + ' — ' : '') + T('ended'), code !== 0 || said !== '');
      message.appendChild(document.createTextNode(' '));
      message.appendChild(againButton);
      if (window.Module.kroxReplay) {
        // The run's replay file (krox-headless --replay, krox --replay play it).
        var link = document.createElement('a');
        link.id = 'replay';
        link.textContent = T('saveReplay');
        link.href = URL.createObjectURL(new Blob([window.Module.kroxReplay], { type: 'application/octet-stream' }));
        link.download = 'krox-' + new Date().toISOString().slice(0, 19).replace(/[-:]/g, '').replace('T', '-') + '.kxr';
        message.appendChild(document.createTextNode(' '));
        message.appendChild(link);
      }
      // The bar has no room for it: a replay file is opened from here, or dropped on
      // the page at any time.
      message.appendChild(document.createTextNode(' '));
      message.appendChild(openReplayButton);
      openReplayButton.hidden = false;
      againButton.hidden = false;
      againButton.focus({ preventScroll: true });
      updatePrompt();
    },
    // The program waits for typed text (a name, a file name) or no longer does.
    kroxWantsText: function (wants) {
      KroxInput.openKeyboard(wants);
      typing = wants;
      window.Module.kroxFiles.textEntry(wants);
      updatePrompt();
    },
    kroxPrompt: function (what) {
      waitingFor = what;
      updatePrompt();
    },
    kroxMenuOpen: function (open) {
      menuOpen = open;
      menuButton.classList.toggle('open', open);
      updateHint();
      updatePrompt();
    },
    kroxToggleFullscreen: function () { toggleFullscreen(); },
    kroxFailed: fail,
    // A game that the page's end cut off last time goes on (after its catch-up), or
    // cannot go on exactly: the message line says why.
    kroxResumed: function (playSeconds, ms) { window.Module.kroxCaughtUp = { playSeconds: playSeconds, ms: ms }; },
    kroxNotResumed: function (why) { show(T('notResumed', why), true); },
    // A replay file that the page could not get or the program cannot show.
    kroxReplayFailed: function (why) { show(T('replayRefused', why), true); },
    // The record of the run that has just ended (before kroxEnded).
    kroxRunRecord: function (bytes) { window.Module.kroxReplay = bytes; },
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

  // A replay file to show: ?replay=URL, the picker, a file dropped on the page.
  KroxReplayOpen.prepare(window.Module);
  KroxReplayOpen.offer(openReplayButton, function (text) { show(T('replayRefused', text), true); });

  // A level set in the link (krox.html#levels=..., see level-link.js) is played
  // instead of the player's; a broken or hostile one is refused with its reason.
  var linked = KroxLevelLink.prepareGame(window.Module, language);
  if (typeof linked === 'string') {
    show(linked, true);
    return;
  }

  // A file that does not arrive (krox.data, krox.wasm) ends up here.
  window.addEventListener('error', function (e) {
    var text = (e.message || T('pageError')).replace(/^Uncaught (Error: )?/, '');
    var file = /krox(\.[0-9a-f]+)?\.(data|wasm)/.exec(text);
    fail(file ? T('fileDidNotLoad', 'krox.' + file[2]) + ' (' + text + ').' : text);
  });
  window.addEventListener('unhandledrejection', function (e) {
    fail(String(e.reason && e.reason.message || e.reason));
  });

  var script = document.createElement('script');
  script.src = 'krox.js';
  script.onerror = function () { fail(T('scriptDidNotLoad')); };
  document.body.appendChild(script);
})();
