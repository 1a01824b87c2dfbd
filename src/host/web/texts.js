// Every text the page shows around the program, one table per language, as the
// game's own texts are (src/game/TextsGerman.cpp, TextsEnglish.cpp; the port menu's
// in src/host/page/PortTexts*.cpp). A new text of the page goes into both tables
// under the same key, and the page takes it with KroxTexts.t('key'); '@' in a text
// is filled in by the caller.
(function () {
  'use strict';
  var TABLES = {
    en: {
      hintKeys: 'Keypad 8 2 4 6: jump · cursor keys: jump two · Esc: give up · G: play · Alt-@/O/H: menus · Alt-X: quit',
      hintTouch: 'Swipe: jump · long or two-finger swipe: jump two · tap: click',
      fullscreenLocked: 'Fullscreen: hold Esc to leave it',
      fullscreenUnlocked: 'Fullscreen: Esc leaves it (F11 too); the pad\'s Esc gives up',
      paused: 'Paused: the Pause key or the button goes on',
      pause: 'Pause',
      goOn: 'Go on',
      pauseTitle: 'Pause (Pause key)',
      fullscreen: 'Fullscreen',
      fullscreenTitle: 'Fullscreen (F11)',
      menu: 'Menu',
      menuTitle: 'The port\'s menu (F12)',
      otherLanguage: 'Deutsch',
      playAgain: 'Play again',
      saveReplay: 'Save the replay',
      openReplay: 'Replay …',
      openReplayTitle: 'Show a replay file (or drop one on the page)',
      replayRefused: 'The replay cannot be shown: @',
      replayTooLarge: 'larger than a replay file can be',
      replayGone: 'the replay file was handed to an earlier load of the page',
      replayElsewhere: 'not a file of this site',
      loading: 'Loading Krox …',
      cannotRun: 'Krox cannot run: @',
      lacks: 'this browser lacks @. Try a current Chromium, Firefox or Safari.',
      lackWasm: 'WebAssembly',
      lackCanvas: 'a canvas',
      lackStorage: 'IndexedDB (for the scores)',
      ended: 'Krox has ended.',
      notResumed: 'The game ended last time is not resumed: @',
      fileDidNotLoad: 'its file @ did not load',
      scriptDidNotLoad: 'krox.js did not load.',
      pageError: 'an error in the page',
      promptStart: 'Tap the board or G to start',
      promptName: 'Type your name, then Enter',
      promptGoOn: 'Tap or press any key to go on',
      promptPaused: 'Paused',
      promptMenu: 'Tap a row of the menu',
      startScreen: 'Tap or press any key to skip the start screen',
      update: 'A new version is ready:',
      reload: 'Reload'
    },
    de: {
      hintKeys: 'Ziffern 8 2 4 6: springen · Pfeile: zwei Felder · Esc: aufgeben · G: spielen · Alt-@/O/H: Menüs · Alt-X: Ende',
      hintTouch: 'Wischen: springen · lang oder mit zwei Fingern wischen: zwei Felder · Tippen: klicken',
      fullscreenLocked: 'Vollbild: Esc lange halten beendet es',
      fullscreenUnlocked: 'Vollbild: Esc beendet es (auch F11); Esc des Tastenfelds gibt auf',
      paused: 'Pause: die Pause-Taste oder der Knopf geht weiter',
      pause: 'Pause',
      goOn: 'Weiter',
      pauseTitle: 'Pause (Pause-Taste)',
      fullscreen: 'Vollbild',
      fullscreenTitle: 'Vollbild (F11)',
      menu: 'Menü',
      menuTitle: 'Das Menü des Ports (F12)',
      otherLanguage: 'English',
      playAgain: 'Noch einmal spielen',
      saveReplay: 'Wiederholung speichern',
      openReplay: 'Wiederholung …',
      openReplayTitle: 'Eine Wiederholungsdatei zeigen (oder auf die Seite ziehen)',
      replayRefused: 'Die Wiederholung kann nicht gezeigt werden: @',
      replayTooLarge: 'größer, als eine Wiederholungsdatei sein kann',
      replayGone: 'die Wiederholungsdatei wurde einem früheren Laden der Seite übergeben',
      replayElsewhere: 'keine Datei dieser Seite',
      loading: 'Krox wird geladen …',
      cannotRun: 'Krox kann nicht laufen: @',
      lacks: 'diesem Browser fehlt @. Versuchen Sie einen aktuellen Chromium, Firefox oder Safari.',
      lackWasm: 'WebAssembly',
      lackCanvas: 'ein Canvas',
      lackStorage: 'IndexedDB (für die Bestenliste)',
      ended: 'Krox ist beendet.',
      notResumed: 'Das zuletzt abgebrochene Spiel wird nicht fortgesetzt: @',
      fileDidNotLoad: 'seine Datei @ wurde nicht geladen',
      scriptDidNotLoad: 'krox.js wurde nicht geladen.',
      pageError: 'ein Fehler der Seite',
      promptStart: 'Spielfeld antippen oder G: Spiel beginnen',
      promptName: 'Namen eingeben, dann Enter',
      promptGoOn: 'Tippen oder eine Taste: weiter',
      promptPaused: 'Pause',
      promptMenu: 'Eine Zeile des Menüs antippen',
      startScreen: 'Tippen oder eine Taste überspringt das Startbild',
      update: 'Eine neue Version ist bereit:',
      reload: 'Neu laden'
    }
  };
  var language = 'de';
  window.KroxTexts = {
    tables: TABLES,
    // The page's language from now on ('de' or 'en').
    use: function (lang) { language = TABLES[lang] ? lang : 'de'; },
    language: function () { return language; },
    // The text of `key` in the page's language, '@' replaced by `fill`.
    t: function (key, fill) {
      var text = TABLES[language][key];
      if (text === undefined) text = TABLES.en[key] || key;
      return fill === undefined ? text : text.replace('@', fill);
    }
  };
})();
