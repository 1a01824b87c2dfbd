// SPDX-License-Identifier: GPL-2.0-or-later
// The main screen after start-up and the menu loop's keys and clicks, on the real
// program through the headless host.
#include <gtest/gtest.h>

#include "TestGame.h"

namespace krox {
namespace {

using test::Game;
using test::StoneAt;

// The leftmost x in [x1, x2] x [y1, y2] whose pixel has `colour`, or -1.
int LeftmostOf(Game& game, int x1, int y1, int x2, int y2, int colour) {
  for (int x = x1; x <= x2; ++x)
    for (int y = y1; y <= y2; ++y)
      if (game.Pixel(x, y) == colour) return x;
  return -1;
}

struct MainScreen : ::testing::Test {
  Game game;
  void SetUp() override { game.Run(500); }
};

TEST_F(MainScreen, MenuBarTitlesStandWhereTheyBelong) {
  // The strip title in colour 15 on the checkerboard, from x = 264.
  const int title = LeftmostOf(game, 22, 0, 639, 16, 15);
  EXPECT_GE(title, 264);
  EXPECT_LE(title, 266);
  // The menu titles in black on the white bar, from x = 20, 90 and 181.
  struct Title {
    int from, to, x;
  };
  for (const Title& t : {Title{15, 80, 20}, Title{85, 170, 90}, Title{175, 260, 181}}) {
    const int x = LeftmostOf(game, t.from, 18, t.to, 34, 0);
    EXPECT_GE(x, t.x) << t.x;
    EXPECT_LE(x, t.x + 2) << t.x;
  }
  // The control box: white with its flat black bar symbol.
  EXPECT_EQ(game.Pixel(1, 1), 15);
  EXPECT_EQ(game.Pixel(3, 6), 0);
  EXPECT_EQ(game.Pixel(17, 8), 0);
}

TEST_F(MainScreen, WindowsJoinTheScreenAnchoredCheckerboard) {
  auto checker = [](int x, int y) { return (x + y) % 2 == 0 ? 7 : 3; };
  // The game window's outline lies off screen at x = -1: its border starts at column 0.
  for (int y = 40; y < 340; y += 7) EXPECT_EQ(game.Pixel(0, y), checker(0, y)) << y;
  // Across the two windows' borders the pattern runs on; only the top-ten window's
  // outline at x = 320 interrupts it.
  for (int y = 100; y < 110; ++y) {
    for (int x = 316; x <= 324; ++x) {
      if (x == 320) {
        EXPECT_EQ(game.Pixel(x, y), 0);
      } else {
        EXPECT_EQ(game.Pixel(x, y), checker(x, y)) << x << "," << y;
      }
    }
  }
  EXPECT_EQ(game.Pixel(400, 300), 2);  // the top-ten panel
  EXPECT_EQ(game.Pixel(10, 68), 7);    // the grey status lines
  EXPECT_EQ(game.Pixel(10, 340), 7);
}

TEST_F(MainScreen, SpaceOpensDateiAndHomeStartsAGame) {
  EXPECT_NE(game.Pixel(150, 90), 15);
  game.Key("Space");
  game.Run(100);
  EXPECT_EQ(game.Pixel(150, 90), 15);  // the pull-down over the game area
  game.Key("Esc");
  game.Run(100);
  EXPECT_NE(game.Pixel(150, 90), 15);
  game.Key("Home");
  game.Run(200);
  EXPECT_TRUE(StoneAt(game, 2, 1));
}

TEST_F(MainScreen, CapitalBShowsTheBlankPageAndSmallBDoesNot) {
  game.Key("b");
  game.Run(100);
  EXPECT_EQ(game.machine().video.visualPage, 0);
  game.Key("B");
  game.Run(100);
  EXPECT_EQ(game.machine().video.visualPage, 1);
  EXPECT_EQ(game.Pixel(10, 68), 0);
  game.Key("g");  // ends the blank page, then acts as a command: the game starts
  game.Run(200);
  EXPECT_EQ(game.machine().video.visualPage, 0);
  EXPECT_TRUE(StoneAt(game, 2, 1));
}

TEST_F(MainScreen, ClickIntoTheGameWindowStartsAGame) {
  game.Click(150, 200);
  game.Run(200);
  EXPECT_TRUE(StoneAt(game, 2, 1));
}

TEST_F(MainScreen, ATapWhosePressAndReleaseArriveTogetherStillClicks) {
  game.engine().MouseMove(150, 200);
  game.engine().MouseButtons(1);
  game.engine().MouseButtons(0);
  game.Run(200);
  EXPECT_TRUE(StoneAt(game, 2, 1));
}

TEST_F(MainScreen, SingleClickOnTheControlBoxDoesNothing) {
  game.Click(10, 8);
  game.Run(500);
  EXPECT_FALSE(game.engine().exitCode().has_value());
  EXPECT_FALSE(StoneAt(game, 2, 1));
}

TEST_F(MainScreen, DoubleClickOnTheControlBoxQuits) {
  game.Click(10, 8);
  game.Run(60);  // the second press comes within 121 ms of the release and is held
  game.engine().MouseButtons(1);
  game.Run(200);
  game.engine().MouseButtons(0);
  EXPECT_FALSE(game.engine().exitCode().has_value());  // the quit dialog asks first
  game.Key("b");
  game.Run(200);
  EXPECT_EQ(game.engine().exitCode(), 0);
}

TEST_F(MainScreen, MinusAsksToQuitLikeAltX) {
  game.Key("-");
  game.Run(200);
  EXPECT_FALSE(game.engine().exitCode().has_value());
  game.Key("Enter");
  game.Run(200);
  EXPECT_EQ(game.engine().exitCode(), 0);
}

struct NameCase {
  std::string typed;  // letters, then the key that ends the entry
  std::string endKey;
  std::string stored;
};

class NameEntry : public ::testing::TestWithParam<NameCase> {};

// A game of 15 points (two jumps, then back onto the cell just left) takes rank 1 of
// the default table; the name typed there is what the score file keeps.
TEST_P(NameEntry, TheEnteredNameIsStoredCutToTwentyCharacters) {
  Game game;
  game.Run(500);
  game.Key("g");
  game.Run(100);
  game.Key("KP6");
  game.Key("KP6");
  game.Key("KP4");
  game.Run(2500);  // the game-over sound and "Game Over"
  game.Key("G");   // ends the message; the name entry drops it
  game.Run(300);
  EXPECT_FALSE(StoneAt(game, 2, 1));  // the key did not start another game
  for (const char c : GetParam().typed) game.Key(std::string(1, c));
  game.Key(GetParam().endKey);
  game.Quit();
  game.Run(200);
  ASSERT_EQ(game.engine().exitCode(), 0);
  const auto table = game.dir().Read("KROX.TOP");
  ASSERT_EQ(table.size(), 230u);
  EXPECT_EQ(std::string(table.begin() + 1, table.begin() + 1 + table[0]), GetParam().stored);
  EXPECT_EQ(table[21] | table[22] << 8, 15);  // the score stays, also without a name
  EXPECT_EQ(table[23 + 21], 10);
}

INSTANTIATE_TEST_SUITE_P(Names, NameEntry,
                         ::testing::Values(NameCase{"Tom", "Enter", "Tom"},
                                           NameCase{"Tom", "Esc", ""}, NameCase{"", "Enter", ""},
                                           // the editor takes a 21st character; the table keeps 20
                                           NameCase{"abcdefghijklmnopqrstuv", "Enter",
                                                    "abcdefghijklmnopqrst"}));

}  // namespace
}  // namespace krox
