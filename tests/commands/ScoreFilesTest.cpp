// SPDX-License-Identifier: GPL-2.0-or-later
// The score file commands through the real program and the file selector: a score
// file opened (whole, too short, under a long path), a new one started with its
// overwrite question. Nothing is written before quitting.
#include <gtest/gtest.h>

#include <filesystem>

#include "CommandTestSupport.h"

namespace krox {
namespace {

namespace fs = std::filesystem;
using test::Game;
using test::TextShows;

constexpr int kPanelColour = 2;

std::vector<uint8_t> TopFile(const std::string& name, int top) {
  return test::TopFileBytes(name, top);
}

// Rank 1 of the table on screen.
::testing::AssertionResult FirstRankShows(Game& game, const std::string& name, int score) {
  if (auto r = TextShows(game, 350, 90, name, test::kSmall, kPanelColour); !r) return r;
  return TextShows(game, 580, 90, std::to_string(score), test::kSmall, kPanelColour);
}

// The score file name in the configuration that "Konfiguration sichern" writes.
std::string SavedScoreFileName(Game& game) {
  test::SaveConfigItem(game);
  const auto cfg = game.dir().Read("KROX.CFG");
  return std::string(cfg.begin() + 1, cfg.begin() + 1 + cfg.at(0));
}

// The read error dialog is open: its text in black (it reaches into the title bar,
// so only its strokes are compared) and the white client area right of "OK".
bool ReadErrorShows(Game& game) {
  Video video;
  Graphics g(video);
  g.registerbgifont(2);
  g.initgraph(Graphics::kVga, 1);
  g.settextstyle(2, 0, 5);
  g.setcolor(15);
  g.outtextxy(190, 121, "Fehler beim Lesen der Datei");
  for (int y = 110; y < 140; ++y) {
    for (int x = 190; x < 400; ++x) {
      if (video.Pixel(0, x, y) == 15 && game.Pixel(x, y) != 0) return false;
    }
  }
  return game.Pixel(460, 140) == 15;
}

void OpenScoreItem(Game& game) { test::ChooseItem(game, "Alt-D", 2); }

TEST(OpenScoreFile, AChosenFileReplacesTheTableAndIsWrittenOnQuitting) {
  Game game;
  game.dir().Write("GOOD.TOP", TopFile("Good", 500));
  game.Run(500);
  ASSERT_TRUE(FirstRankShows(game, "Nobody", 10));
  OpenScoreItem(game);
  game.Key("Space");  // the file list, GOOD.TOP highlighted
  game.Key("Enter");
  game.Run(200);
  EXPECT_TRUE(FirstRankShows(game, "Good", 500));
  EXPECT_EQ(SavedScoreFileName(game), "C:\\GOOD.TOP");   // the full path
  fs::resize_file(game.dir().path() / "GOOD.TOP", 231);  // the quit rewrites it whole
  game.Quit();
  game.Run(300);
  EXPECT_EQ(game.engine().exitCode(), 0);
  EXPECT_EQ(game.dir().Read("GOOD.TOP"), TopFile("Good", 500));
  EXPECT_FALSE(fs::exists(game.dir().path() / "KROX.TOP"));
}

// 229 bytes are fewer than ten records: the read error dialog, and nothing changes.
TEST(OpenScoreFile, AShortFileIsRefusedWithTheReadErrorDialog) {
  Game game;
  auto shortFile = TopFile("Short", 400);
  shortFile.pop_back();
  game.dir().Write("SHORT.TOP", shortFile);
  game.Run(500);
  OpenScoreItem(game);
  game.Key("Space");
  game.Key("Enter");
  game.Run(200);
  EXPECT_TRUE(ReadErrorShows(game));
  game.Key("Esc");  // ignored
  game.Key("x");
  game.Run(200);
  EXPECT_TRUE(ReadErrorShows(game));
  game.Key("Enter");
  game.Run(200);
  EXPECT_FALSE(ReadErrorShows(game));
  EXPECT_TRUE(FirstRankShows(game, "Nobody", 10));
  EXPECT_EQ(SavedScoreFileName(game), "KROX.TOP");
  EXPECT_EQ(game.dir().Read("SHORT.TOP"), shortFile);
}

TEST(OpenScoreFile, ReadErrorDialogClosesByItsButtonAndCloseBox) {
  for (const auto& [x, y] : {std::pair{270, 139}, std::pair{180, 110}}) {
    SCOPED_TRACE(x);
    Game game;
    game.dir().Write("SHORT.TOP", std::vector<uint8_t>(100, 1));
    game.Run(500);
    OpenScoreItem(game);
    game.Key("Space");
    game.Key("Enter");
    game.Run(200);
    ASSERT_TRUE(ReadErrorShows(game));
    game.Click(x, y);
    game.Run(300);
    EXPECT_FALSE(ReadErrorShows(game));
  }
}

// A path longer than 20 characters is kept whole for loading and saving; the
// configuration stores its first 20 characters.
TEST(OpenScoreFile, ALongPathIsKeptWholeAndTheConfigurationGetsItsFirstTwenty) {
  Game game;
  // 22 characters: as long as the name field takes.
  const std::string path = "SCORES\\YEAR01\\BEST.TOP";
  fs::create_directories(game.dir().path() / "SCORES" / "YEAR01");
  game.dir().Write("SCORES/YEAR01/BEST.TOP", TopFile("Best", 300));
  game.Run(500);
  OpenScoreItem(game);
  game.Key("Alt-N");
  game.Key("Backspace", 5);  // "*.TOP" away
  for (const char c : path) game.Key(std::string(1, c));
  game.Key("Enter");  // an existing name typed: taken as typed
  game.Run(200);
  EXPECT_TRUE(FirstRankShows(game, "Best", 300));
  EXPECT_EQ(SavedScoreFileName(game), path.substr(0, 20));
  fs::resize_file(game.dir().path() / "SCORES" / "YEAR01" / "BEST.TOP", 240);
  game.Quit();
  game.Run(300);
  EXPECT_EQ(game.dir().Read("SCORES/YEAR01/BEST.TOP"), TopFile("Best", 300));
}

TEST(OpenScoreFile, CancelChangesNothing) {
  Game game;
  game.dir().Write("GOOD.TOP", TopFile("Good", 500));
  game.Run(500);
  OpenScoreItem(game);
  game.Key("Esc");
  game.Run(200);
  EXPECT_TRUE(FirstRankShows(game, "Nobody", 10));
  EXPECT_EQ(SavedScoreFileName(game), "KROX.TOP");
}

struct NewCase {
  const char* what;
  std::string typed;                // the name typed, then Enter
  std::vector<std::string> answer;  // keys or "click X Y" in the overwrite question
  bool asked;                       // the question came
  std::string scoreFile;            // ScoreFileName afterwards
  bool fresh;                       // the default table shown
};

class NewScoreFile : public ::testing::TestWithParam<NewCase> {};

TEST_P(NewScoreFile, TakesANameOrAsksFirst) {
  const NewCase& c = GetParam();
  Game game;
  game.dir().Write("KROX.TOP", TopFile("Old", 200));
  game.dir().Write("OTHER.TOP", TopFile("Other", 100));
  game.Run(500);
  ASSERT_TRUE(FirstRankShows(game, "Old", 200));
  test::NewScoreItem(game);
  for (const char ch : c.typed) game.Key(std::string(1, ch));
  game.Key("Enter");
  game.Run(200);
  const std::string question = "Datei " + c.typed + " existiert bereits";
  EXPECT_EQ(TextShows(game, 120, 140, question, test::kSmall), c.asked);
  for (const auto& step : c.answer) {
    int x = 0, y = 0;
    if (std::sscanf(step.c_str(), "click %d %d", &x, &y) == 2) {
      game.Click(x, y);
    } else {
      game.Key(step);
    }
  }
  game.Run(300);
  EXPECT_FALSE(TextShows(game, 120, 140, question, test::kSmall));
  if (c.fresh) {
    EXPECT_TRUE(FirstRankShows(game, "Nobody", 10));
  } else {
    EXPECT_TRUE(FirstRankShows(game, "Old", 200));
  }
  EXPECT_EQ(SavedScoreFileName(game), c.scoreFile);
  // Nothing is written before quitting.
  EXPECT_EQ(game.dir().Read("OTHER.TOP"), TopFile("Other", 100));
  EXPECT_EQ(game.dir().Read("KROX.TOP"), TopFile("Old", 200));
  EXPECT_FALSE(fs::exists(game.dir().path() / "NEW.TOP"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NewScoreFile,
    ::testing::Values(
        NewCase{"ANewNameIsTaken", "NEW.TOP", {}, false, "NEW.TOP", true},
        // Enter cancels: "Abbrechen" is the default button.
        NewCase{"EnterCancels", "OTHER.TOP", {"Enter"}, true, "KROX.TOP", false},
        NewCase{"EscCancels", "OTHER.TOP", {"Esc"}, true, "KROX.TOP", false},
        NewCase{"ACancels", "OTHER.TOP", {"a"}, true, "KROX.TOP", false},
        NewCase{"OtherKeysWait", "OTHER.TOP", {"x", "u", "Enter"}, true, "KROX.TOP", false},
        NewCase{"SmallUeOverwrites", "OTHER.TOP", {"ü"}, true, "OTHER.TOP", true},
        NewCase{"CapitalUeOverwrites", "OTHER.TOP", {"Ü"}, true, "OTHER.TOP", true},
        NewCase{"ClickUeberschreiben", "OTHER.TOP", {"click 195 178"}, true, "OTHER.TOP", true},
        NewCase{"ClickAbbrechen", "OTHER.TOP", {"click 365 178"}, true, "KROX.TOP", false},
        NewCase{"ClickCloseBox", "OTHER.TOP", {"click 115 112"}, true, "KROX.TOP", false},
        // The current score file's own name: Cancel keeps the table, overwrite resets it.
        NewCase{"CurrentFileCancel", "KROX.TOP", {"Enter"}, true, "KROX.TOP", false},
        NewCase{"CurrentFileOverwrite", "KROX.TOP", {"ü"}, true, "KROX.TOP", true}),
    [](const auto& info) { return std::string(info.param.what); });

// Esc in the name editor ends the command: no question, nothing changes.
TEST(NewScoreFileEsc, EndsWithoutADialog) {
  Game game;
  game.dir().Write("KROX.TOP", TopFile("Old", 200));
  game.Run(500);
  test::NewScoreItem(game);
  game.Key("O");
  game.Key("Esc");
  game.Run(300);
  EXPECT_FALSE(TextShows(game, 120, 130, "Dateiname eingeben: ", test::kSmall));
  EXPECT_TRUE(FirstRankShows(game, "Old", 200));
  EXPECT_EQ(SavedScoreFileName(game), "KROX.TOP");
}

// The new file comes into being when the program is quit.
TEST(NewScoreFileQuit, TheNewFileIsWrittenOnQuitting) {
  Game game;
  game.Run(500);
  test::NewScoreItem(game);
  for (const char ch : std::string("NEW.TOP")) game.Key(std::string(1, ch));
  game.Key("Enter");
  game.Run(200);
  game.Quit();
  game.Run(300);
  EXPECT_EQ(game.engine().exitCode(), 0);
  EXPECT_EQ(game.dir().Read("NEW.TOP").size(), 230u);
  EXPECT_FALSE(fs::exists(game.dir().path() / "KROX.TOP"));
}

}  // namespace
}  // namespace krox
