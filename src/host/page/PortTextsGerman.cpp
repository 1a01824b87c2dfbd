// SPDX-License-Identifier: GPL-2.0-or-later
// The port's German texts. Lines of the keys page hold at most 36 characters.
#include "host/page/PortTexts.h"

namespace krox::page {

// Holds the German wording and the one function that picks a table by language. The German table
// is private to this file, while the English one is defined elsewhere and reached through this
// extern declaration, which must match its type, name and namespace. Callers get a reference to
// one of the two constant tables, so nothing is copied or built per call.
extern const PortTexts kPortTextsEnglish;

namespace {

// Needs no extern declaration, since only PortTextsOf below uses it. Umlauts take two bytes each
// in UTF-8, so the byte length of a line is larger than the number of characters it shows.
const PortTexts kPortTextsGerman{
    .title = "Krox",
    .resume = "Weiter",
    .screenshot = "Bildschirmfoto",
    .fullscreen = "Vollbild",
    .scaling = "Skalierung",
    .volume = "Lautstärke",
    .mute = "Stumm",
    .language = "Sprache",
    .startScreen = "Startbild",
    .keys = "Tasten und Gesten",
    .quit = "Beenden",
    .on = "an",
    .off = "aus",
    .sharp = "scharf",
    .nearest = "grob",
    .languageName = "Deutsch",
    .nextStart = "ab dem nächsten Start",
    .keysTitle = "Tasten und Gesten",
    .desktopKeys = {"F12          dieses Menü", "Druck, Umschalt+F12  Bildschirmfoto",
                    "Pause        anhalten; Taste: weiter", "Strg+Alt+Auf/Ab  Lautstärke",
                    "Strg+Alt+M   stumm", "F11, Alt+Enter  Vollbild"},
    .touchKeys = {"Wischen      ein Feld springen", "Lang wischen zwei Felder springen",
                  "Zwei Finger  zwei Felder springen", "Tippen       klicken",
                  "Menü-Knopf   dieses Menü"},
    .padKeys = {"Pad: Back+Start  dieses Menü"},
    .keysBack = "Taste oder Tippen: zurück",
    .replays = "Aufzeichnungen",
    .replaysTitle = "Aufzeichnungen",
    .replaysNone = "Noch keine Aufzeichnung",
    .replaysHelp = "Enter: ansehen  Entf: löschen  Esc: zurück",
    .replayRow = "%s  Ebene %d  %d Punkte",
    .replayTopTen = "  Bestenliste",
    .replayWatching = "Die Aufzeichnung läuft in einem eigenen Fenster",
    .replayFailed = "Die Aufzeichnung kann nicht gezeigt werden: %s",
    .paused = "Pause - jede Taste: weiter",
    .pausedPage = "Pause",
    .goingOn = "Weiter geht's",
    .volumeIs = "Lautstärke %d %%",
    .muted = "Ton aus",
    .shotSaved = "Bildschirmfoto: %s",
    .shotFailed = "Bildschirmfoto nicht gesichert: %s",
    .settingsFailed = "Einstellungen nicht gesichert: %s",
    .replaySpeed = "Wiedergabe %s-fach",
    .resumed = "Fortgesetzt: das Spiel von %s geht weiter",
};

}  // namespace

// The reference stays good for the whole run and the caller must not free it.
const PortTexts& PortTextsOf(Language language) {
  // Every value but English ends up with the German table, so a further language would show German
  // until it gets its own branch here.
  return language == Language::English ? kPortTextsEnglish : kPortTextsGerman;
}

}  // namespace krox::page
