// SPDX-License-Identifier: GPL-2.0-or-later
// The program's texts: one table per language of every text the player meets and
// of the keys those texts name, and the helpers for code page 437 bytes and numbers.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Language.h"

namespace krox {

// The code page 437 bytes of one of the program's texts, written in UTF-8 in the
// source ("Scoredatei öffnen"). Every text of the program has its codes.
std::string Cp437(std::string_view utf8);

// Decimal text of a number, no leading blanks or zeros.
inline std::string Decimal(long value) { return std::to_string(value); }

// One text of a table: written in UTF-8, held as code page 437 bytes. It has no
// default, so a table that leaves a text out does not compile.
struct Text : std::string {
  Text(const char* utf8) : std::string(Cp437(utf8)) {}  // NOLINT: the tables' literals
  Text() = delete;
};

// One key byte that a text names (a letter, or the scan code of an Alt key, which
// the program compares as a byte like a character). No default either.
struct Key {
  constexpr Key(uint8_t code) : code(code) {}  // NOLINT: the tables' codes
  Key() = delete;
  uint8_t code;
};

// Scan codes of the Alt keys the tables use (they equal characters: Alt-D is the
// blank, Alt-F "!", Alt-N "1", Alt-O Ctrl-X, Alt-H "#", Alt-V "/").
namespace altkey {
inline constexpr uint8_t kD = 32, kF = 33, kH = 35, kN = 49, kO = 24, kV = 47;
}  // namespace altkey

// Every text of one language, named by what it is. Lines that the program draws one
// by one stand in arrays of the program's line counts.
struct GameTexts {
  // The menu bar: titles, their Alt keys, and the items.
  Text fileMenu, playItem, openScoreFileItem, newScoreFileItem, openLevelFileItem, quitItem;
  Text optionsMenu, soundItem, startLevelItem, playerNameItem, saveConfigItem;
  Text helpMenu, rulesItem, infoItem;
  Key fileMenuKey, optionsMenuKey, helpMenuKey;

  // The main screen: window titles, the status fields, the game's messages.
  Text gameWindowTitle, topTenWindowTitle;
  Text scoreLabel, bonusLabel, levelLabel, timeLabel;
  Text nextLevelMessage, gameOverMessage;

  // Buttons shared by the dialogs; the cancel buttons of the small dialogs carry a
  // trailing blank, the file dialogs' ones not.
  Text okButton, cancelButton, cancelButtonWide;
  Key cancelKey;

  // Sound dialog: its rows (their nine leading blanks lie under the radio circles)
  // and the letter that picks each row.
  Text soundTitle;
  std::array<Text, 3> soundRows;
  std::array<Key, 3> soundRowKeys;

  // Start level and player name dialogs.
  Text startLevelTitle, startLevelPrompt;
  Text playerNameTitle, playerNameLabel;

  // Quit dialog.
  Text quitTitle;
  std::array<Text, 3> quitQuestion;
  Text quitButton;
  Key quitKey;

  // Score and level file commands.
  Text chooseScoreFileTitle, newScoreFileTitle, newFileNamePrompt;
  Text fileExistsTitle, fileExistsBefore, fileExistsAfter, overwriteButton;
  // The overwrite button's letter, in upper and lower case (an umlaut has no
  // arithmetic case).
  std::array<Key, 2> overwriteKeys;
  Text chooseLevelFileTitle;

  // The file selector: labels, the underlines under their letters, the Alt keys.
  Text selectorNameLabel, selectorNameUnderline, selectorPathLabel, selectorListLabels,
      selectorListUnderlines;
  Key selectorNameKey, selectorFileListKey, selectorDirListKey;

  // Error dialogs and the I/O result codes' texts (code 2 is "fileNotFound(name)").
  Text errorTitle, errorNumberLabel, retryButton, abortButton;
  Key retryKey, abortKey;
  Text readErrorMessage;
  Text fileNotFound, unknownError;
  struct CodeText {
    int16_t code;
    Text text;
  };
  std::array<CodeText, 27> ioErrors;

  // The start screen's waiting texts, and the console line for a picture that
  // cannot be read.
  Text loadingMessage, buildingMessage, pictureReadError;
  Text dayOfBirthLabel, masterOfLabel;

  // The help windows: the rules (13 lines, the last one short beside the greeting)
  // and the info window's name, version and credits.
  Text rulesTitle;
  std::array<Text, 13> rules;
  Text haveFun;
  Text infoTitle, infoName, infoVersion, creditAbove;
  std::array<Text, 3> creditsBelow;
};

// The table of a language; built once, never changed.
const GameTexts& TextsOf(Language language);
const GameTexts& GermanTexts();
const GameTexts& EnglishTexts();

}  // namespace krox
