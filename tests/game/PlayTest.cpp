// SPDX-License-Identifier: GPL-2.0-or-later
// Whole games played through the real program on the headless host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestGame.h"
#include "platform/Machine.h"

namespace krox {
namespace {

using test::CountColour;
using test::FieldShows;
using test::Game;
using test::MessagePixels;
using test::StoneAt;

// A level for a fixture file: row masks, start column and row.
struct Level {
  std::array<uint8_t, 8> rows;
  uint8_t column, row;
};

std::vector<uint8_t> LevelFile(const std::vector<Level>& levels) {
  std::vector<uint8_t> bytes{static_cast<uint8_t>(levels.size())};
  for (const Level& l : levels) {
    bytes.insert(bytes.end(), l.rows.begin(), l.rows.end());
    bytes.push_back(l.column);
    bytes.push_back(l.row);
  }
  return bytes;
}

// A score file whose every entry is `score`, so that no game result places.
std::vector<uint8_t> ScoreFile(uint16_t score) {
  std::vector<uint8_t> bytes;
  for (int k = 0; k < 10; ++k) {
    std::vector<uint8_t> rec(23, 0);
    rec[0] = 3;
    rec[1] = 'A';
    rec[2] = 'c';
    rec[3] = 'e';
    rec[21] = static_cast<uint8_t>(score);
    rec[22] = static_cast<uint8_t>(score >> 8);
    bytes.insert(bytes.end(), rec.begin(), rec.end());
  }
  return bytes;
}

// Starts a game from the menu loop within clock second 0 (before the first timer step).
void StartGame(Game& game) {
  game.Run(300);
  game.Key("g");
  game.Run(100);
}

// One single jump per cell along the rows, snaking: 63 jumps from (1,1) to (1,8).
std::vector<std::string> SnakePath() {
  std::vector<std::string> keys;
  for (int r = 1; r <= 8; ++r) {
    for (int i = 0; i < 7; ++i) keys.push_back(r % 2 ? "KP6" : "KP4");
    if (r < 8) keys.push_back("KP2");
  }
  return keys;
}

TEST(PlayGame, ClearingTheDefaultBoardReturnsWith320PointsAndOpensRankOne) {
  Game game;
  StartGame(game);
  EXPECT_TRUE(StoneAt(game, 8, 8));
  for (const std::string& key : SnakePath()) game.Key(key);
  EXPECT_TRUE(FieldShows(game, 73, 65, "315"));
  game.Key("KP4");  // the last jump leaves the board: no fall, the set is cleared
  game.Run(200);
  // Back in the menu loop: the game area is cleared and the name entry waits on rank 1,
  // in red with its cursor mark.
  EXPECT_FALSE(StoneAt(game, 1, 8));
  EXPECT_GT(CountColour(game, 350, 90, 380, 102, 4), 5);
  game.Key("T");
  game.Key("o");
  game.Key("m");
  game.Key("Enter");
  game.Quit();
  game.Run(200);
  ASSERT_EQ(game.engine().exitCode(), 0);
  const auto table = game.dir().Read("KROX.TOP");
  ASSERT_EQ(table.size(), 230u);
  EXPECT_EQ(std::string(table.begin() + 1, table.begin() + 1 + table[0]), "Tom");
  EXPECT_EQ(table[21] | table[22] << 8, 320);  // 64 jumps, no bonus for the last level
  EXPECT_EQ(std::string(table.begin() + 24, table.begin() + 30), "Nobody");
  EXPECT_EQ(table[23 + 21], 10);
}

TEST(PlayGame, JumpingBackFallsAndGameOverFadesInRedOnVga) {
  Game game;
  StartGame(game);
  game.Key("KP6");
  game.Key("KP4");  // back onto the cell just left: its stone is gone
  // The game-over sound runs first; then the message appears in black and fades in.
  int waited = 0;
  while (MessagePixels(game) == 0 && waited < 3000) {
    game.Run(10);
    waited += 10;
  }
  ASSERT_GT(MessagePixels(game), 50);
  EXPECT_LT(game.machine().video.Rgb(6) >> 16, 0x80u);  // still dark
  game.Run(500);
  EXPECT_EQ(game.machine().video.Rgb(6), 0xFF0000u);  // bright red
  EXPECT_GT(MessagePixels(game), 50);                 // and it stays until a key
}

TEST(PlayGame, GameOverIsRedAtOnceOnEga) {
  HeadlessOptions options = test::TestOptions();
  options.adapter = Graphics::kEga;
  Game game(options);
  StartGame(game);
  game.Key("Up");  // off the board
  int waited = 0;
  while (MessagePixels(game) == 0 && waited < 3000) {
    game.Run(10);
    waited += 10;
  }
  ASSERT_GT(MessagePixels(game), 50);
  EXPECT_EQ(game.machine().video.Rgb(6), 0xAA0000u);
}

TEST(PlayGame, TheKeyThatEndsGameOverStaysForTheMenuLoop) {
  Game game;
  game.dir().Write("KROX.TOP", ScoreFile(1000));  // nothing places: no name entry
  StartGame(game);
  game.Key("Up");
  game.Run(2000);
  ASSERT_GT(MessagePixels(game), 50);
  game.Key("g");  // ends the message, then starts the next game at once
  game.Run(300);
  EXPECT_TRUE(StoneAt(game, 2, 1));
  // A fresh level whose first timer step came at once: the clock's second is not
  // the one of the last step in the game before.
  EXPECT_TRUE(FieldShows(game, 250, 335, "80"));
}

TEST(PlayGame, EscapeEndsWithNoScoreAndNothingEntered) {
  Game game;
  StartGame(game);
  game.Key("KP6");
  game.Key("KP6");
  EXPECT_TRUE(FieldShows(game, 73, 65, "10"));
  game.Key("Esc");
  game.Run(200);
  game.Quit();  // no name entry waits: the loop takes the key
  game.Run(200);
  ASSERT_EQ(game.engine().exitCode(), 0);
  const auto table = game.dir().Read("KROX.TOP");
  ASSERT_EQ(table.size(), 230u);
  for (int k = 0; k < 10; ++k) {
    EXPECT_EQ(table[23 * k], 6);
    EXPECT_EQ(table[23 * k + 21], 10 - k);
  }
}

TEST(PlayGame, EightyOneSecondsWithoutAMoveEndTheGame) {
  Game game;
  StartGame(game);
  game.Run(79000);
  EXPECT_EQ(MessagePixels(game), 0);
  game.Run(4000);
  EXPECT_GT(MessagePixels(game), 50);
  EXPECT_TRUE(FieldShows(game, 250, 335, "0"));
}

TEST(PlayGame, BonusFieldCountsDownToZeroAndStays) {
  Game game;
  StartGame(game);  // at 0.4 s of the clock's second 0
  EXPECT_TRUE(FieldShows(game, 240, 65, "41"));
  EXPECT_TRUE(FieldShows(game, 250, 335, "81"));
  game.Run(700);  // the clock's second changes: the first timer step
  EXPECT_TRUE(FieldShows(game, 240, 65, "40"));
  EXPECT_TRUE(FieldShows(game, 250, 335, "80"));
  game.Run(40000);  // 41 steps: 40 seconds left
  EXPECT_TRUE(FieldShows(game, 250, 335, "40"));
  EXPECT_TRUE(FieldShows(game, 240, 65, "0"));
  game.Run(5000);
  EXPECT_TRUE(FieldShows(game, 250, 335, "35"));
  EXPECT_TRUE(FieldShows(game, 240, 65, "0"));
}

struct BonusCase {
  int clearAtMs;  // clock time of the two clearing jumps
  int secondsLeft;
  int expectedScore;
};

class LevelBonus : public ::testing::TestWithParam<BonusCase> {};

TEST_P(LevelBonus, ClearedLevelAddsTheSecondsAboveForty) {
  Game game;
  // Level 1: two stones in a row; level 2 follows, so the first is not the last.
  game.dir().Write("KROX.XRL", LevelFile({{{0xC0, 0, 0, 0, 0, 0, 0, 0}, 1, 1},
                                          {{0xFF, 0, 0, 0, 0, 0, 0, 0}, 1, 1}}));
  StartGame(game);
  game.Run(GetParam().clearAtMs - 400);
  EXPECT_TRUE(FieldShows(game, 250, 335, std::to_string(GetParam().secondsLeft)));
  game.Key("KP6");
  game.Key("KP6");  // the last stone: the level is cleared
  game.Run(1500);
  EXPECT_TRUE(FieldShows(game, 73, 65, std::to_string(GetParam().expectedScore)));
  EXPECT_GT(MessagePixels(game), 50);  // "Next Level" waits for a key
  game.Key("Space");
  game.Run(600);
  EXPECT_EQ(MessagePixels(game), 0);
  EXPECT_TRUE(FieldShows(game, 63, 335, "2"));
  EXPECT_TRUE(StoneAt(game, 8, 1));
}

INSTANTIATE_TEST_SUITE_P(Timings, LevelBonus,
                         ::testing::Values(BonusCase{31200, 50, 20}, BonusCase{41200, 40, 10},
                                           BonusCase{5200, 76, 46}));

// A full board with the figure in the middle, so every jump lands on a stone.
std::vector<uint8_t> MiddleStart() {
  return LevelFile({{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 4, 4}});
}

TEST(PlayGame, CapitalHKMPActLikeTheCursorKeys) {
  for (const auto& [letter, cursor] : std::vector<std::pair<std::string, std::string>>{
           {"H", "Up"}, {"K", "Left"}, {"M", "Right"}, {"P", "Down"}}) {
    std::vector<std::vector<uint32_t>> screens;
    for (const std::string& key : {letter, cursor}) {
      Game game;
      game.dir().Write("KROX.XRL", MiddleStart());
      StartGame(game);
      game.Key(key);
      game.Run(300);
      EXPECT_TRUE(FieldShows(game, 73, 65, "5")) << key;
      EXPECT_FALSE(StoneAt(game, 4, 4)) << key;
      screens.push_back(game.engine().Screen());
    }
    EXPECT_EQ(screens[0], screens[1]) << letter << " and " << cursor;
  }
}

TEST(PlayGame, AKeyThatDoesNotMoveOnlyBlinksTheFigure) {
  Game game;
  game.dir().Write("KROX.XRL", MiddleStart());
  StartGame(game);
  auto figureBox = [&] {
    std::vector<uint8_t> box;
    const int x = 25 * 4 - 13 * 4 + 88 + 8, y = 12 * 4 + 138 - 9;
    for (int yy = y; yy < y + 9; ++yy)
      for (int xx = x; xx < x + 17; ++xx) box.push_back(game.Pixel(xx, yy));
    return box;
  };
  const auto before = figureBox();
  game.Key("x");
  game.Key("F1");
  game.Run(100);
  EXPECT_EQ(figureBox(), before);
  EXPECT_TRUE(FieldShows(game, 73, 65, "0"));
  EXPECT_TRUE(StoneAt(game, 5, 4));
  game.Key("KP6");
  EXPECT_TRUE(FieldShows(game, 73, 65, "5"));  // and the game goes on
}

TEST(PlayGame, AnEmptyLevelSetEndsTheGameAtOnce) {
  Game game;
  game.dir().Write("KROX.XRL", {0});
  StartGame(game);
  game.Run(200);
  // Back in the menu loop at once: no board, no timer running.
  EXPECT_FALSE(StoneAt(game, 1, 1));
  game.Quit();
  game.Run(100);
  EXPECT_EQ(game.engine().exitCode(), 0);
}

}  // namespace
}  // namespace krox

namespace krox {
namespace {

TEST(PlayGame, CtrlBreakDoesNotEndTheProgram) {
  test::Game game;
  game.Run(300);
  game.Key("Ctrl-Break");  // in the menu loop
  game.Key("g");
  game.Run(300);
  game.Key("Ctrl-Break");  // during play: blinks the figure like any other key
  game.Run(300);
  EXPECT_EQ(game.engine().state(), LockStep::State::Running);
  EXPECT_EQ(game.Pixel(25 * 2 - 13 + 103, 12 + 133), 11);  // the board is still there
}

}  // namespace
}  // namespace krox
