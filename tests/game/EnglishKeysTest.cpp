// SPDX-License-Identifier: GPL-2.0-or-later
// The English program through the headless host: each menu's Alt key and each item
// opens what it names, and the letters of the dialogs and the file selector's Alt
// keys act; the German keys that the English texts no longer name do nothing.
#include <gtest/gtest.h>

#include <filesystem>

#include "TestGame.h"

namespace krox {
namespace {

using test::CountColour;
using test::FieldShows;
using test::Game;

HeadlessOptions English() {
  HeadlessOptions o = test::TestOptions();
  o.language = Language::English;
  return o;
}

// Points that tell the screens apart: inside a dialog's white client area, where the
// main screen shows the top ten's yellow (colour 2) or the game window's black.
constexpr int kWhite = 15, kBlack = 0, kLightBlue = 9;
bool White(Game& g, int x, int y) { return g.Pixel(x, y) == kWhite; }
bool SelectorOpen(Game& g) { return White(g, 300, 250); }     // the file selector's lists
bool SmallDialogOpen(Game& g) { return White(g, 410, 195); }  // sound, level, quit, errors
bool NameDialogOpen(Game& g) { return White(g, 350, 140) && !White(g, 450, 140); }
bool NewScoreFileOpen(Game& g) { return White(g, 450, 140) && !SelectorOpen(g); }
bool RadioMarked(Game& g, int row) { return g.Pixel(227, 165 + 11 * row) == kBlack; }
bool SoundDialogOpen(Game& g) { return g.Pixel(221, 165) == kBlack && SmallDialogOpen(g); }
bool StartLevelDialogOpen(Game& g) { return g.Pixel(292, 179) == kBlack && SmallDialogOpen(g); }
bool HelpWindowOpen(Game& g) { return White(g, 600, 200); }
int MeshPixels(Game& g) { return CountColour(g, 400, 150, 610, 290, kLightBlue); }
// The first row of a file selector's list shows an entry (black text on white).
bool FileListShowsAnEntry(Game& g) { return CountColour(g, 118, 195, 200, 205, kBlack) > 0; }

struct EnglishGame : ::testing::Test {
  Game game{English()};
  void SetUp() override {
    game.dir().Write("ZZ.TOP", {'s', 'h', 'o', 'r', 't'});  // too short to be read
    ASSERT_TRUE(game.Run(1000));
  }
  void Type(const char* text) {
    for (const char* c = text; *c; ++c) game.Key(std::string(1, *c));
  }
  // Enter, then the time for what it sets off.
  void Confirm() {
    game.Key("Enter");
    game.Run(300);
  }
  void Open(const char* menuKey, int down) {
    game.Key(menuKey);
    if (down > 0) game.Key("Down", down);
    game.Key("Enter");
    game.Run(300);
  }
};

TEST_F(EnglishGame, TheFileMenuItemsOpenWhatTheyName) {
  Open("Alt-F", 1);  // Open score file: the score files are listed
  EXPECT_TRUE(SelectorOpen(game));
  EXPECT_TRUE(FileListShowsAnEntry(game));
  game.Key("Esc");
  game.Run(300);
  EXPECT_FALSE(SelectorOpen(game));

  Open("Alt-F", 3);  // Open level file: no level file here
  EXPECT_TRUE(SelectorOpen(game));
  EXPECT_FALSE(FileListShowsAnEntry(game));
  game.Key("Esc");
  game.Run(300);

  Open("Alt-F", 2);  // New score file: a one-line dialog
  EXPECT_TRUE(NewScoreFileOpen(game));
  game.Key("Esc");
  game.Run(300);
  EXPECT_FALSE(NewScoreFileOpen(game));

  Open("Alt-F", 0);  // Play game: the English status fields
  game.Run(2000);
  EXPECT_TRUE(FieldShows(game, 10, 65, "Score:"));
  EXPECT_TRUE(FieldShows(game, 10, 335, "Level:"));
  EXPECT_TRUE(FieldShows(game, 200, 335, "Time:"));
  game.Key("Esc");
  game.Run(500);

  Open("Alt-F", 4);  // Quit: "q" confirms
  EXPECT_TRUE(SmallDialogOpen(game));
  game.Key("q");
  EXPECT_FALSE(game.Run(500));
}

TEST_F(EnglishGame, TheOptionsMenuItemsOpenWhatTheyName) {
  Open("Alt-O", 0);
  EXPECT_TRUE(SoundDialogOpen(game));
  game.Key("Esc");
  game.Run(300);
  EXPECT_FALSE(SmallDialogOpen(game));

  Open("Alt-O", 1);
  EXPECT_TRUE(StartLevelDialogOpen(game));
  game.Key("Esc");
  game.Run(300);

  Open("Alt-O", 2);
  EXPECT_TRUE(NameDialogOpen(game));
  game.Key("Esc");
  game.Run(300);
  EXPECT_FALSE(NameDialogOpen(game));

  EXPECT_FALSE(std::filesystem::exists(game.dir().path() / "KROX.CFG"));
  Open("Alt-O", 3);  // Save settings
  EXPECT_TRUE(std::filesystem::exists(game.dir().path() / "KROX.CFG"));
}

TEST_F(EnglishGame, TheHelpMenuItemsOpenWhatTheyName) {
  Open("Alt-H", 0);  // the rules: a window without the wire mesh
  EXPECT_TRUE(HelpWindowOpen(game));
  EXPECT_EQ(MeshPixels(game), 0);
  game.Key("Enter");
  game.Run(300);
  EXPECT_FALSE(HelpWindowOpen(game));

  Open("Alt-H", 1);  // about: with it
  game.Run(3000);
  EXPECT_TRUE(HelpWindowOpen(game));
  EXPECT_GT(MeshPixels(game), 100);
}

TEST_F(EnglishGame, TheGermanMenuKeyOpensNoMenu) {
  game.Key("Alt-D");
  game.Run(300);
  EXPECT_FALSE(White(game, 100, 50));  // no pull-down below the bar
  game.Key("Alt-F");
  game.Run(300);
  EXPECT_TRUE(White(game, 100, 50));
}

TEST_F(EnglishGame, TheSoundDialogsLettersPickTheirRowsAndCCancels) {
  Open("Alt-O", 0);
  ASSERT_TRUE(RadioMarked(game, 1));  // the PC speaker, the default
  struct Case {
    const char* key;
    int row;
  };
  for (const Case& c : {Case{"s", 0}, Case{"n", 2}, Case{"p", 1}, Case{"S", 0}}) {
    game.Key(c.key);
    for (int row = 0; row < 3; ++row) EXPECT_EQ(RadioMarked(game, row), row == c.row) << c.key;
  }
  game.Key("c");
  game.Run(300);
  EXPECT_FALSE(SmallDialogOpen(game));
  // The cancel kept the PC speaker: the dialog opens with its mark again.
  Open("Alt-O", 0);
  EXPECT_TRUE(RadioMarked(game, 1));
}

TEST_F(EnglishGame, TheQuitDialogsCCancels) {
  game.Key("Alt-X");
  game.Run(300);
  ASSERT_TRUE(SmallDialogOpen(game));
  game.Key("b");  // the German letter does nothing here
  EXPECT_TRUE(game.Run(300));
  EXPECT_TRUE(SmallDialogOpen(game));
  game.Key("c");
  EXPECT_TRUE(game.Run(300));
  EXPECT_FALSE(SmallDialogOpen(game));
}

// New score file with the name of a file that exists: "o" overwrites (quitting then
// writes the whole table into it), "c" cancels (it stays as it was).
TEST_F(EnglishGame, TheFileExistsDialogsOOverwritesAndCCancels) {
  auto askFor = [this] {
    Open("Alt-F", 2);
    Type("ZZ.TOP");
    Confirm();
    ASSERT_TRUE(SmallDialogOpen(game));
  };
  askFor();
  game.Key("c");
  game.Run(300);
  EXPECT_FALSE(SmallDialogOpen(game));
  askFor();
  game.Key("o");
  game.Run(300);
  EXPECT_FALSE(SmallDialogOpen(game));
  game.Key("Alt-X");
  game.Key("q");
  game.Run(500);
  EXPECT_EQ(game.dir().Read("ZZ.TOP").size(), 230u);
  EXPECT_FALSE(std::filesystem::exists(game.dir().path() / "KROX.TOP"));
}

TEST_F(EnglishGame, TheIoErrorDialogsRRetriesAndAAborts) {
  std::filesystem::create_directory(game.dir().path() / "KROX.TOP");  // cannot be created
  game.Key("Alt-X");
  game.Key("q");
  game.Run(300);
  ASSERT_TRUE(SmallDialogOpen(game));
  game.Key("r");
  EXPECT_TRUE(game.Run(300));
  EXPECT_TRUE(SmallDialogOpen(game));  // the write failed again
  game.Key("a");
  EXPECT_FALSE(game.Run(500));
}

// In the file selector Alt-F works the file list (Enter takes its first file, which
// cannot be read), Alt-N the name field; Alt-D the directory list.
TEST_F(EnglishGame, TheFileSelectorsAltKeysWorkTheirAreas) {
  // Enter in the area chosen: the read error's dialog, which Enter closes.
  auto readErrorAfterEnter = [this] {
    Confirm();
    const bool shown = White(game, 460, 140);
    Confirm();
    return shown;
  };
  Open("Alt-F", 1);
  game.Key("Alt-F");
  EXPECT_EQ(game.Pixel(200, 200), kBlack);  // the first file highlighted
  EXPECT_TRUE(readErrorAfterEnter());

  Open("Alt-F", 1);
  game.Key("Alt-N");
  game.Key("Backspace", 5);
  Type("ZZ.TOP");
  EXPECT_TRUE(readErrorAfterEnter());

  Open("Alt-F", 1);
  EXPECT_NE(game.Pixel(300, 200), kBlack);
  game.Key("Alt-V");  // the German key of the directory list
  EXPECT_NE(game.Pixel(300, 200), kBlack);
  game.Key("Alt-D");
  EXPECT_EQ(game.Pixel(300, 200), kBlack);  // "[C]" highlighted
}

}  // namespace
}  // namespace krox
