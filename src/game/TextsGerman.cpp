// SPDX-License-Identifier: GPL-2.0-or-later
// The German texts, the program's own language and its default. The double blanks
// and odd spellings ("Bilschirmaufbau", "lenght", "raed") are the texts as the
// program always showed them.
#include "game/Texts.h"

namespace krox {

// Supplies the German words and hot keys, and serves as the fallback: TextsOf returns this table
// for every Language value other than English. It fills the same GameTexts fields as the English
// table, so code that reads a field works with either language. The keys have to be read from the
// table as well, because one key can mean different things: Alt-D opens the file menu and picks
// the file list here, but picks the directory list in English. Construction happens on the first
// call, when the literals are converted to code page 437.
const GameTexts& GermanTexts() {
  // Lengths here count code page 437 bytes, one per character, though an umlaut takes two bytes in
  // the UTF-8 source. The double blanks in the rules fill each of the first twelve lines to 35
  // characters; "Für" counts as three. The overwrite keys are numbers because a UTF-8 "Ü" does not
  // fit one Key byte; 154 and 129 lie 25 apart, unlike 'O' and 'o' with 32, so both cases are
  // listed. Trailing blanks count in DrawButton: "Abbrechen " has ten characters and a half-width
  // of 35, "Abbrechen" nine and 36.
  static const GameTexts texts{
      .fileMenu = "Datei",
      .playItem = "Spielen            G",
      .openScoreFileItem = "Scoredatei öffnen",
      .newScoreFileItem = "Scoredatei neu",
      .openLevelFileItem = "Leveldatei öffnen",
      .quitItem = "Beenden",
      .optionsMenu = "Optionen",
      .soundItem = "Sound",
      .startLevelItem = "Level",
      .playerNameItem = "Name",
      .saveConfigItem = "Konfiguration sichern",
      .helpMenu = "Hilfe",
      .rulesItem = "Spielregeln",
      .infoItem = "Info...",
      .fileMenuKey = altkey::kD,
      .optionsMenuKey = altkey::kO,
      .helpMenuKey = altkey::kH,

      .gameWindowTitle = "Game",
      .topTenWindowTitle = "Krox Top Ten",
      .scoreLabel = "Punkte:",
      .bonusLabel = "Bonus:",
      .levelLabel = "Ebene:",
      .timeLabel = "Zeit:",
      .nextLevelMessage = "Next Level",
      .gameOverMessage = "Game Over",

      .okButton = "OK",
      .cancelButton = "Abbrechen ",
      .cancelButtonWide = "Abbrechen",
      .cancelKey = 'A',

      .soundTitle = "Sound ",
      .soundRows = {"         -  Soundblaster", "         -  PC Speaker Sound",
                    "         -  No Sound"},
      .soundRowKeys = {'C', 'P', 'N'},

      .startLevelTitle = "Level",
      .startLevelPrompt = "Startlevel einstellen:",
      .playerNameTitle = "Bitte Namen eingeben: ",
      .playerNameLabel = "Name: ",

      .quitTitle = "Beenden?",
      .quitQuestion = {"  Möchten Sie wirklich", "    VelkaroSoft Krox", "        beenden?"},
      .quitButton = "Beenden ",
      .quitKey = 'B',

      .chooseScoreFileTitle = "Scoredatei wählen",
      .newScoreFileTitle = "Neue Scoredatei...",
      .newFileNamePrompt = "Dateiname eingeben: ",
      .fileExistsTitle = "Fehler:",
      .fileExistsBefore = "Datei ",
      .fileExistsAfter = " existiert bereits",
      .overwriteButton = "Überschreiben",
      .overwriteKeys = {154, 129},  // "Ü" and "ü"
      .chooseLevelFileTitle = "Leveldatei wählen",

      .selectorNameLabel = "Dateiname: ",
      .selectorNameUnderline = "     _",  // under the "n" of "Dateiname"
      .selectorPathLabel = "Verzeichnis: ",
      .selectorListLabels = "Dateien:       Verzeichnisse:",
      .selectorListUnderlines = "_              _",  // "D" and "V"
      .selectorNameKey = altkey::kN,
      .selectorFileListKey = altkey::kD,
      .selectorDirListKey = altkey::kV,

      .errorTitle = "Fehler",
      .errorNumberLabel = "Error #",
      .retryButton = "Retry ",
      .abortButton = "Abort ",
      .retryKey = 'R',
      .abortKey = 'A',
      .readErrorMessage = "Fehler beim Lesen der Datei",
      .fileNotFound = "File not found",
      .unknownError = "Unknown error",
      .ioErrors = {{
          {3, "Path not found"},
          {4, "Too many open files"},
          {5, "File access denied"},
          {6, "Invalid file handle"},
          {12, "Invalid file access mode"},
          {15, "Invalid drive number"},
          {16, "Cannot remove current directory"},
          {17, "Cannot rename across drives"},
          {100, "Disk read error"},
          {101, "Disk write error"},
          {102, "File not assigned"},
          {103, "File not open"},
          {104, "File not open for input"},
          {105, "File not open for output"},
          {106, "Invalid numeric format"},
          {150, "Disk is write protected"},
          {151, "Unknown unit"},
          {152, "Drive not ready"},
          {153, "Unknown command"},
          {154, "CRC error in data"},
          {155, "Bad drive request structure lenght"},
          {156, "Disk seek error"},
          {157, "Unknown media type"},
          {158, "Sector not found"},
          {159, "Printer out of paper"},
          {160, "Device write fault"},
          {161, "Device raed fault"},
      }},

      .loadingMessage = "Bin mit laden konfrontiert. Bitte warten Sie noch ein bißchen...",
      .buildingMessage = "Bin mit Bilschirmaufbau beauftragt worden. Noch ein bißchen Geduld...",
      .pictureReadError = "Fehler beim lesen der Datei",
      .dayOfBirthLabel = "Day of Birth: ",
      .masterOfLabel = "Master of:",

      .rulesTitle = "Spielregeln von VelkaroSoft Krox ",
      .rules =
          {
              "Das  Ziel des  Spieles ist  es alle",
              "Steine zu vernichten, indem man mit",
              "der Spielfigur  darauf springt. Für",
              "einen  einfachen Sprung die  Pfeil-",
              "tasten auf dem eingeschalteten Num-",
              "Block  verwenden. Um einen Stein zu",
              "überspringen,  die Pfeiltasten ver-",
              "wenden. Zum Spiel beginnen entweder",
              "die Taste 'G' drücken, mit der Maus",
              "Maus im Spielfenster anklicken oder",
              "im Datei Menü Punkt Spielen wählen.",
              "Mit ESC können Sie das Spiel abbre-",
              "chen.",
          },
      .haveFun = "Viel Spaß!",
      .infoTitle = "Info über VelkaroSoft Krox ",
      .infoName = "          VelkaroSoft  Krox          ",
      .infoVersion = "             Version 3.2",
      .creditAbove = "  Neu gebaut vom Krox-Team, 2026",
      .creditsBelow = {"Bilder: eigener Raymarcher", "Schriften: Hershey, VGA-Konsole",
                       "Klang: AdPlug-OPL2"},
  };
  // Each language has its own static table, so asking for the other one neither changes nor frees
  // this one, and references to both can be held at once. Changing the language means taking the
  // other reference; whatever was filled from the first table does not follow by itself. StartUp,
  // for example, fills Menus from Texts once, before InitMenuBar, so the menu words stay those of
  // the table in use at that moment until Menus is filled again.
  return texts;
}

}  // namespace krox
