// SPDX-License-Identifier: GPL-2.0-or-later
// The English texts. Their hot keys differ from the German ones where the English
// words begin with other letters; no two choices of one menu or dialog share a key.
#include "game/Texts.h"

namespace krox {

// Supplies the words and hot keys for a run in English; TextsOf picks this table for
// Language::English and the German one otherwise. Each text literal goes through Text's
// constructor, which turns UTF-8 into code page 437 bytes by way of Cp437, while each key is kept
// as the single byte it is given as. Words and keys are linked only by agreement between the
// fields, so renaming a button, menu or selector label also means checking its key and underline.
// The table is built on the first call, and later calls return the same object.
const GameTexts& EnglishTexts() {
  // Designated initializers must follow the order in which GameTexts declares its fields, so a new
  // field takes the same place here as there. The arrays must be full too: a missing row would
  // need the deleted default constructor of Text or Key, and ioErrors therefore needs its 27
  // pairs. soundRows and soundRowKeys are matched by position, so 'P' belongs to the second row.
  // Underlines are aligned by counting characters: in "File name: " the "n" is the sixth
  // character, hence five blanks before the underscore; "Directories:" starts at the sixteenth,
  // hence fourteen blanks between the two underscores.
  static const GameTexts texts{
      .fileMenu = "File",
      .playItem = "Play game          G",
      .openScoreFileItem = "Open score file",
      .newScoreFileItem = "New score file",
      .openLevelFileItem = "Open level file",
      .quitItem = "Quit",
      .optionsMenu = "Options",
      .soundItem = "Sound",
      .startLevelItem = "Start level",
      .playerNameItem = "Player name",
      .saveConfigItem = "Save settings",
      .helpMenu = "Help",
      .rulesItem = "Rules of the game",
      .infoItem = "About...",
      .fileMenuKey = altkey::kF,
      .optionsMenuKey = altkey::kO,
      .helpMenuKey = altkey::kH,

      .gameWindowTitle = "Game",
      .topTenWindowTitle = "Krox Top Ten",
      .scoreLabel = "Score:",
      .bonusLabel = "Bonus:",
      .levelLabel = "Level:",
      .timeLabel = "Time:",
      .nextLevelMessage = "Next Level",
      .gameOverMessage = "Game Over",

      .okButton = "OK",
      .cancelButton = "Cancel ",
      .cancelButtonWide = "Cancel",
      .cancelKey = 'C',

      .soundTitle = "Sound ",
      .soundRows = {"         -  Sound Blaster", "         -  PC speaker", "         -  No sound"},
      .soundRowKeys = {'S', 'P', 'N'},

      .startLevelTitle = "Level",
      .startLevelPrompt = "Choose the start level:",
      .playerNameTitle = "Please enter your name: ",
      .playerNameLabel = "Name: ",

      .quitTitle = "Quit?",
      .quitQuestion = {"   Do you really want", "        to quit", "    VelkaroSoft Krox?"},
      .quitButton = "Quit ",
      .quitKey = 'Q',

      .chooseScoreFileTitle = "Choose a score file",
      .newScoreFileTitle = "New score file...",
      .newFileNamePrompt = "Enter file name: ",
      .fileExistsTitle = "Error:",
      .fileExistsBefore = "File ",
      .fileExistsAfter = " already exists",
      .overwriteButton = "Overwrite",
      .overwriteKeys = {'O', 'o'},
      .chooseLevelFileTitle = "Choose a level file",

      // The path label keeps the German one's 13 characters: the path is written
      // right of it and, when it changes, again at that same place.
      .selectorNameLabel = "File name: ",
      .selectorNameUnderline = "     _",  // under the "n" of "name"
      .selectorPathLabel = "Directory:   ",
      .selectorListLabels = "Files:         Directories:",
      .selectorListUnderlines = "_              _",  // "F" and "D"
      .selectorNameKey = altkey::kN,
      .selectorFileListKey = altkey::kF,
      .selectorDirListKey = altkey::kD,

      .errorTitle = "Error",
      .errorNumberLabel = "Error #",
      .retryButton = "Retry ",
      .abortButton = "Abort ",
      .retryKey = 'R',
      .abortKey = 'A',
      .readErrorMessage = "The file could not be read",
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
          {155, "Bad drive request structure length"},
          {156, "Disk seek error"},
          {157, "Unknown media type"},
          {158, "Sector not found"},
          {159, "Printer out of paper"},
          {160, "Device write fault"},
          {161, "Device read fault"},
      }},

      .loadingMessage = "Loading. Please wait a moment...",
      .buildingMessage = "Building the screen. Just a moment more...",
      .pictureReadError = "Error reading the file",
      .dayOfBirthLabel = "Day of Birth: ",
      .masterOfLabel = "Master of:",

      .rulesTitle = "Rules of VelkaroSoft Krox ",
      .rules =
          {
              "Jump the figure from stone to stone;",
              "each stone it leaves vanishes. The",
              "keypad's 8, 2, 4 and 6 (Num Lock on)",
              "jump one cell, the cursor keys two.",
              "A jump to where no stone stands ends",
              "the game; the jump off the last stone",
              "clears the level. Each jump earns",
              "5 points. Clear each level within 81",
              "seconds: each second left above 40",
              "is a bonus point. Start a game with",
              "'G', a click into the game window or",
              "Play game in the File menu. ESC gives",
              "up the game.",
          },
      .haveFun = "Have fun!",
      .infoTitle = "About VelkaroSoft Krox ",
      .infoName = "          VelkaroSoft  Krox          ",
      .infoVersion = "             Version 3.2",
      .creditAbove = "  Rebuilt by the Krox team, 2026",
      .creditsBelow = {"Pictures: our own raymarcher", "Fonts: Hershey, VGA console",
                       "Sound: AdPlug OPL2"},
  };
  // The result must stay a reference to the static object. TextsOf passes it on as a reference, so
  // returning a GameTexts by value here would leave TextsOf's caller with a reference to a
  // destroyed temporary. As the object lives until statics are destroyed at exit, callers may hold
  // on to the reference or to single fields between calls. Text derives publicly from std::string,
  // so a field can be handed over wherever a string is expected, its bytes already converted.
  return texts;
}

}  // namespace krox
