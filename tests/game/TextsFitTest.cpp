// SPDX-License-Identifier: GPL-2.0-or-later
// The texts of every language against the room the screens give them, measured with
// the game's own fonts; and the keys the texts name: one per choice of a menu or a
// dialog, and the letter a text shows or underlines is the key that acts.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/Texts.h"
#include "platform/Graphics.h"
#include "platform/Video.h"

namespace krox {
namespace {

constexpr int kBitmap = 0, kSmall = 2, kScript = 5;

struct Room {
  std::string what;
  const std::string& text;
  int font, size;
  int pixels;  // from where the text starts to where its room ends
};

// The blanks at the end of a label draw nothing (buttons' labels carry one).
std::string Visible(const std::string& text) {
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// What each text of `t` must fit into. Dialog texts end at the window's inner frame
// (x2 - 5), button labels inside the button's shadow (4 px less than its width),
// window titles between the close box and the frame (width - 34), status labels
// before their values, a menu title inside its highlight (7 px a character + 10).
std::vector<Room> RoomsOf(const GameTexts& t) {
  std::vector<Room> rooms = {
      {"score label", t.scoreLabel, kBitmap, 1, 73 - 10},
      {"bonus label", t.bonusLabel, kBitmap, 1, 240 - 180},
      {"level label", t.levelLabel, kBitmap, 1, 63 - 10},
      {"time label", t.timeLabel, kBitmap, 1, 250 - 200},
      {"next level", t.nextLevelMessage, kScript, 3, 315 - 120},
      {"game over", t.gameOverMessage, kScript, 3, 315 - 120},
      {"game window", t.gameWindowTitle, kSmall, 5, 321 - 34},
      {"top ten window", t.topTenWindowTitle, kSmall, 5, 320 - 34},

      {"sound title", t.soundTitle, kSmall, 5, 220 - 34},
      {"start level title", t.startLevelTitle, kSmall, 5, 240 - 34},
      {"start level prompt", t.startLevelPrompt, kBitmap, 1, 435 - 220},
      {"player name title", t.playerNameTitle, kSmall, 5, 264 - 34},
      {"player name label", t.playerNameLabel, kSmall, 5, 169 - 120},
      {"quit title", t.quitTitle, kSmall, 5, 240 - 34},
      {"quit button", t.quitButton, kBitmap, 1, 85 - 4},
      {"ok button", t.okButton, kBitmap, 1, 85 - 4},
      {"cancel button", t.cancelButton, kBitmap, 1, 85 - 4},
      {"file selector cancel", t.cancelButtonWide, kBitmap, 1, 90 - 4},

      {"choose score file", t.chooseScoreFileTitle, kSmall, 5, 360 - 34},
      {"choose level file", t.chooseLevelFileTitle, kSmall, 5, 360 - 34},
      {"new score file", t.newScoreFileTitle, kSmall, 5, 360 - 34},
      {"new file name prompt", t.newFileNamePrompt, kSmall, 5, 265 - 120},
      {"file exists title", t.fileExistsTitle, kSmall, 5, 360 - 34},
      {"overwrite button", t.overwriteButton, kBitmap, 1, 150 - 4},
      // The labels stand left of the name's box and of the path.
      {"selector name label", t.selectorNameLabel, kBitmap, 1, 99 + 3 - 14},
      {"selector path label", t.selectorPathLabel, kBitmap, 1, 117 + 1 - 14},
      {"selector list labels", t.selectorListLabels, kBitmap, 1, 254 - 14},

      {"error title", t.errorTitle, kSmall, 5, 240 - 34},
      {"retry button", t.retryButton, kBitmap, 1, 85 - 4},
      {"abort button", t.abortButton, kBitmap, 1, 85 - 4},
      {"read error title", t.errorTitle, kSmall, 5, 300 - 34},
      {"read error message", t.readErrorMessage, kSmall, 5, 465 - 190},

      {"loading message", t.loadingMessage, kBitmap, 1, 630 - 10},
      {"building message", t.buildingMessage, kBitmap, 1, 630 - 10},

      {"rules title", t.rulesTitle, kSmall, 5, 303 - 34},
      // The last rule line ends before the greeting at x = 490.
      {"last rule line", t.rules.back(), kSmall, 5, 490 - 6 - 343},
      {"have fun", t.haveFun, kScript, 3, 135},
      {"info title", t.infoTitle, kSmall, 5, 303 - 34},
      {"info name", t.infoName, kSmall, 5, 614 - 343},
      {"info version", t.infoVersion, kSmall, 5, 614 - 343},
      {"credit above", t.creditAbove, kSmall, 5, 614 - 338},
      {"credit 1", t.creditsBelow[0], kSmall, 5, 614 - 343},
      {"credit 2", t.creditsBelow[1], kSmall, 5, 614 - 343},
      // The wire mesh rises beside the last credit.
      {"credit 3", t.creditsBelow[2], kSmall, 5, 160},
  };
  // The rule lines, 35-character lines in 271 px, up to the OK button's right end.
  for (size_t i = 0; i + 1 < t.rules.size(); ++i)
    rooms.push_back({"rule line " + std::to_string(i + 1), t.rules[i], kSmall, 5, 614 - 343});
  for (int i = 0; i < 3; ++i) {
    rooms.push_back({"sound row " + std::to_string(i + 1), t.soundRows[i], kBitmap, 1, 415 - 180});
    rooms.push_back(
        {"quit question " + std::to_string(i + 1), t.quitQuestion[i], kBitmap, 1, 435 - 220});
  }
  // The pull-downs' items, 168 px from x + 9; the titles inside their highlight.
  for (const Text* item : {&t.playItem, &t.openScoreFileItem, &t.newScoreFileItem,
                           &t.openLevelFileItem, &t.quitItem, &t.soundItem, &t.startLevelItem,
                           &t.playerNameItem, &t.saveConfigItem, &t.rulesItem, &t.infoItem})
    rooms.push_back({"menu item '" + *item + "'", *item, kBitmap, 1, 177 - 9});
  for (const Text* title : {&t.fileMenu, &t.optionsMenu, &t.helpMenu})
    rooms.push_back({"menu title", *title, kSmall, 5, 7 * static_cast<int>(title->size()) + 10});
  return rooms;
}

struct LanguageCase {
  const char* name;
  const GameTexts& texts;
};
void PrintTo(const LanguageCase& c, std::ostream* os) { *os << c.name; }
const LanguageCase kLanguages[] = {{"German", GermanTexts()}, {"English", EnglishTexts()}};

class TextsFit : public ::testing::TestWithParam<LanguageCase> {
 protected:
  TextsFit() : graphics(video) {
    graphics.initgraph(Graphics::kVga, 1);
    for (int font : {1, kSmall, 3, kScript}) graphics.registerbgifont(font);
  }
  int Width(int font, int size, const std::string& text) {
    graphics.settextstyle(font, 0, size);
    return graphics.textwidth(text);
  }
  Video video;
  Graphics graphics;
};

TEST_P(TextsFit, EveryTextStaysInsideItsRoom) {
  for (const Room& room : RoomsOf(GetParam().texts)) {
    EXPECT_FALSE(room.text.empty()) << room.what;
    EXPECT_LE(Width(room.font, room.size, Visible(room.text)), room.pixels)
        << room.what << ": '" << room.text << "'";
  }
}

// The file name in "File BAD.TOP already exists" is at most an 8.3 name of wide
// letters; the I/O error texts are wrapped onto three lines of 26 characters.
TEST_P(TextsFit, TextsAroundNamesAndWrappedTextsFit) {
  const GameTexts& t = GetParam().texts;
  EXPECT_LE(Width(kSmall, 5, t.fileExistsBefore + "MMMMMMMM.MMM" + t.fileExistsAfter), 455 - 120);
  EXPECT_LE(Width(kBitmap, 1, t.errorNumberLabel + "161"), 435 - 220);
  for (const auto& entry : t.ioErrors) {
    EXPECT_LE(entry.text.size(), 3u * 26) << entry.code;
    EXPECT_NE(entry.text.find(' '), std::string::npos) << entry.code;  // it can be wrapped
  }
  EXPECT_LE((t.fileNotFound + "(KROX.TOP)").size(), 3u * 26);
  // A portrait's date of birth (up to 30 characters) follows its label from x = 265.
  EXPECT_LE(Width(1, 2, t.dayOfBirthLabel + std::string(30, 'M')), 639 - 265);
}

// The letter of an Alt key's scan code.
char AltLetter(uint8_t scanCode) {
  static const std::map<uint8_t, char> letters = {{altkey::kD, 'D'}, {altkey::kF, 'F'},
                                                  {altkey::kH, 'H'}, {altkey::kN, 'N'},
                                                  {altkey::kO, 'O'}, {altkey::kV, 'V'}};
  const auto it = letters.find(scanCode);
  return it == letters.end() ? '?' : it->second;
}

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

TEST_P(TextsFit, NoTwoChoicesShareAKeyAndEachTextNamesItsOwn) {
  const GameTexts& t = GetParam().texts;
  using Keys = std::vector<uint8_t>;
  const std::vector<std::pair<const char*, Keys>> groups = {
      {"menu bar", {t.fileMenuKey.code, t.optionsMenuKey.code, t.helpMenuKey.code}},
      {"sound dialog",
       {t.soundRowKeys[0].code, t.soundRowKeys[1].code, t.soundRowKeys[2].code, t.cancelKey.code}},
      {"quit dialog", {t.quitKey.code, t.cancelKey.code}},
      {"file exists", {t.overwriteKeys[0].code, t.cancelKey.code}},
      {"I/O error", {t.retryKey.code, t.abortKey.code}},
      {"file selector",
       {t.selectorNameKey.code, t.selectorFileListKey.code, t.selectorDirListKey.code}},
  };
  for (const auto& [group, keys] : groups)
    EXPECT_EQ(std::set<uint8_t>(keys.begin(), keys.end()).size(), keys.size()) << group;

  // Menu titles and buttons begin with their letter.
  EXPECT_EQ(t.fileMenu[0], AltLetter(t.fileMenuKey.code));
  EXPECT_EQ(t.optionsMenu[0], AltLetter(t.optionsMenuKey.code));
  EXPECT_EQ(t.helpMenu[0], AltLetter(t.helpMenuKey.code));
  EXPECT_EQ(t.quitButton[0], t.quitKey.code);
  EXPECT_EQ(t.cancelButton[0], t.cancelKey.code);
  EXPECT_EQ(t.cancelButtonWide[0], t.cancelKey.code);
  EXPECT_EQ(static_cast<uint8_t>(t.overwriteButton[0]), t.overwriteKeys[0].code);
  EXPECT_EQ(t.retryButton[0], t.retryKey.code);
  EXPECT_EQ(t.abortButton[0], t.abortKey.code);
  // The file selector underlines the letters of its Alt keys.
  const size_t nameMark = t.selectorNameUnderline.find('_');
  ASSERT_LT(nameMark, t.selectorNameLabel.size());
  EXPECT_EQ(Upper(t.selectorNameLabel[nameMark]), AltLetter(t.selectorNameKey.code));
  const size_t filesMark = t.selectorListUnderlines.find('_');
  const size_t dirsMark = t.selectorListUnderlines.find('_', filesMark + 1);
  ASSERT_LT(dirsMark, t.selectorListLabels.size());
  EXPECT_EQ(t.selectorListLabels[filesMark], AltLetter(t.selectorFileListKey.code));
  EXPECT_EQ(t.selectorListLabels[dirsMark], AltLetter(t.selectorDirListKey.code));
  // The play item shows the key that starts a game, as the rules tell it.
  EXPECT_EQ(t.playItem.back(), 'G');
  std::string rules;
  for (const Text& line : t.rules) rules += line + " ";
  EXPECT_NE(rules.find("'G'"), std::string::npos);
  EXPECT_NE(rules.find("ESC"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Languages, TextsFit, ::testing::ValuesIn(kLanguages),
                         [](const auto& info) { return std::string(info.param.name); });

// The sound dialog's English rows begin with the letters that pick them (the German
// rows keep "C" for the Sound Blaster, as they always did).
TEST(EnglishTexts, SoundRowsBeginWithTheirKeys) {
  const GameTexts& t = EnglishTexts();
  for (int i = 0; i < 3; ++i) {
    const std::string& row = t.soundRows[i];
    EXPECT_EQ(row[row.find_first_not_of(" -")], t.soundRowKeys[i].code) << row;
  }
}

// The English menus name the items the English rules window speaks of.
TEST(EnglishTexts, TheRulesNameTheMenuAndItemThatStartAGame) {
  const GameTexts& t = EnglishTexts();
  std::string rules;
  for (const Text& line : t.rules) rules += line + " ";
  const std::string play = Visible(t.playItem.substr(0, t.playItem.find("  ")));
  EXPECT_NE(rules.find(play + " in the " + t.fileMenu + " menu"), std::string::npos) << rules;
}

}  // namespace
}  // namespace krox
