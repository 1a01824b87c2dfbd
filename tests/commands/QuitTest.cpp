// SPDX-License-Identifier: GPL-2.0-or-later
// The quit command through the real program: the confirmation dialog's keys and
// clicks, the top ten written on a confirmed quit, and a score file that cannot be
// created.
#include <gtest/gtest.h>

#include <filesystem>

#include "CommandTestSupport.h"

namespace krox {
namespace {

using test::Game;
using test::TextShows;

// The dialog stands on screen with its three lines.
::testing::AssertionResult QuitDialogShows(Game& game) {
  for (const auto& [y, text] : {std::pair{152, Cp437("  Möchten Sie wirklich")},
                                std::pair{165, std::string("    VelkaroSoft Krox")},
                                std::pair{178, std::string("        beenden?")}}) {
    if (auto r = TextShows(game, 220, y, text); !r) return r;
  }
  return ::testing::AssertionSuccess();
}

enum class Outcome { Quits, Cancels, Waits };

struct Answer {
  const char* what;
  std::vector<std::string> keys;  // pressed in the dialog
  int clickX = -1, clickY = -1;   // or a click
  Outcome outcome;
};

class QuitDialog : public ::testing::TestWithParam<Answer> {};

TEST_P(QuitDialog, ConfirmsOrCancels) {
  const Answer& a = GetParam();
  Game game;
  game.Run(500);
  game.Key("Alt-X");
  game.Run(200);
  ASSERT_TRUE(QuitDialogShows(game));
  for (const auto& key : a.keys) game.Key(key);
  if (a.clickX >= 0) game.Click(a.clickX, a.clickY);
  game.Run(300);
  if (a.outcome == Outcome::Quits) {
    EXPECT_EQ(game.engine().exitCode(), 0);
    const auto table = game.dir().Read("KROX.TOP");
    ASSERT_EQ(table.size(), 230u);  // the unchanged default table is written too
    EXPECT_EQ(std::string(table.begin() + 1, table.begin() + 7), "Nobody");
    EXPECT_EQ(table[21], 10);
  } else {
    EXPECT_FALSE(game.engine().exitCode().has_value());
    // Closed with the screen beneath restored, or still asking.
    EXPECT_EQ(QuitDialogShows(game), a.outcome == Outcome::Waits);
    EXPECT_EQ(game.Pixel(400, 190), a.outcome == Outcome::Waits ? 15 : 2);
    EXPECT_FALSE(std::filesystem::exists(game.dir().path() / "KROX.TOP"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, QuitDialog,
    ::testing::Values(Answer{"b", {"b"}, -1, -1, Outcome::Quits},
                      Answer{"B", {"B"}, -1, -1, Outcome::Quits},
                      Answer{"Enter", {"Enter"}, -1, -1, Outcome::Quits},
                      Answer{"ClickBeenden", {}, 260, 207, Outcome::Quits},
                      // Alt-X twice from the menu loop keeps the program running.
                      Answer{"AltX", {"Alt-X"}, -1, -1, Outcome::Cancels},
                      Answer{"Minus", {"-"}, -1, -1, Outcome::Cancels},
                      Answer{"a", {"a"}, -1, -1, Outcome::Cancels},
                      Answer{"Esc", {"Esc"}, -1, -1, Outcome::Cancels},
                      Answer{"ClickAbbrechen", {}, 380, 207, Outcome::Cancels},
                      Answer{"ClickCloseBox", {}, 215, 132, Outcome::Cancels},
                      Answer{"OtherKeysWait", {"x", "Space", "1"}, -1, -1, Outcome::Waits}),
    [](const auto& info) { return std::string(info.param.what); });

// The score file in a folder that does not exist: "Error #3" and "Path not found";
// Retry after the folder exists saves, Abort ends without a file. Either way exit 0.
TEST(QuitSave, MissingFolderOffersRetryAndAbort) {
  for (const bool retry : {true, false}) {
    SCOPED_TRACE(retry ? "Retry" : "Abort");
    Game game;
    game.dir().Write("KROX.CFG", test::ConfigBytes("SCORES\\KROX.TOP", "KROX.XRL", "", 1, 1));
    game.Run(500);
    game.Quit();
    game.Run(300);
    ASSERT_FALSE(game.engine().exitCode().has_value());
    EXPECT_TRUE(TextShows(game, 220, 158, "Error #3"));
    EXPECT_TRUE(TextShows(game, 220, 172, "Path not found"));
    if (retry) {
      std::filesystem::create_directory(game.dir().path() / "SCORES");
      game.Key("r");
    } else {
      game.Key("a");
    }
    game.Run(300);
    EXPECT_EQ(game.engine().exitCode(), 0);
    EXPECT_EQ(std::filesystem::exists(game.dir().path() / "SCORES" / "KROX.TOP"), retry);
    if (retry) {
      EXPECT_EQ(std::filesystem::file_size(game.dir().path() / "SCORES" / "KROX.TOP"), 230u);
    }
  }
}

// Retry while the cause remains brings the dialog back, freshly opened.
TEST(QuitSave, RetryWhileTheFolderIsMissingAsksAgain) {
  Game game;
  game.dir().Write("KROX.CFG", test::ConfigBytes("SCORES\\KROX.TOP", "KROX.XRL", "", 1, 1));
  game.Run(500);
  game.Quit();
  game.Run(300);
  game.Key("Enter");
  game.Run(300);
  EXPECT_FALSE(game.engine().exitCode().has_value());
  EXPECT_TRUE(TextShows(game, 220, 172, "Path not found"));
  game.Key("Esc");
  game.Run(300);
  EXPECT_EQ(game.engine().exitCode(), 0);
}

}  // namespace
}  // namespace krox
