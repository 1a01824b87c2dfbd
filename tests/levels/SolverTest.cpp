// SPDX-License-Identifier: GPL-2.0-or-later
// The solver against levels whose answers are known by hand, and against a plain
// search without memory or shortcuts on many small boards.
#include <gtest/gtest.h>

#include <bit>

#include "Random.h"
#include "Solver.h"

namespace krox::levels {
namespace {

LevelRecord Record(std::array<const char*, 8> rows) {
  LevelRecord record;
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c) {
      if (rows[r][c] == '.') continue;
      record.rows[r] |= static_cast<uint8_t>(0x80 >> c);
      if (rows[r][c] == 'S') {
        record.startColumn = static_cast<uint8_t>(c + 1);
        record.startRow = static_cast<uint8_t>(r + 1);
      }
    }
  return record;
}

constexpr const char* kEmpty = "........";

struct HandCase {
  const char* name;
  std::array<const char*, 8> rows;
  uint64_t solutions;
};

TEST(Solver, CountsWorkedOutByHand) {
  const HandCase cases[] = {
      // Three cells apart: no jump reaches the other stone.
      {"two stones three apart",
       {kEmpty, kEmpty, kEmpty, "S..o....", kEmpty, kEmpty, kEmpty, kEmpty},
       0},
      // 1-2-3-5: from 3 only 5 is left; 1-3 would leave 2 and 5 unreachable from each other.
      {"line with a gap", {kEmpty, kEmpty, kEmpty, "Soo.o...", kEmpty, kEmpty, kEmpty, kEmpty}, 1},
      {"one stone", {kEmpty, kEmpty, "...S....", kEmpty, kEmpty, kEmpty, kEmpty, kEmpty}, 1},
      // 1-2-3 and 1-3-2.
      {"three in a row from the end",
       {"Soo.....", kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty},
       2},
      // Round the square either way.
      {"square of four",
       {"So......", "oo......", kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty},
       2},
      // Rows 1, 2 (start), 3, 5: only 2-1-3-5; after 2-3 the stones 1 and 5 are apart.
      {"column with a far stone",
       {"o.......", "S.......", "o.......", kEmpty, "o.......", kEmpty, kEmpty, kEmpty},
       1},
  };
  for (const HandCase& c : cases) {
    const Analysis analysis = Analyse(Record(c.rows));
    EXPECT_EQ(analysis.solutions, c.solutions) << c.name;
    EXPECT_EQ(analysis.clearable, c.solutions > 0) << c.name;
    EXPECT_FALSE(analysis.capped) << c.name;
  }
}

TEST(Solver, TheOnlyWayOfTheLineWithAGap) {
  const Analysis analysis =
      Analyse(Record({kEmpty, kEmpty, kEmpty, "Soo.o...", kEmpty, kEmpty, kEmpty, kEmpty}));
  EXPECT_EQ(analysis.solution,
            (std::vector<int>{CellIndex(1, 4), CellIndex(2, 4), CellIndex(3, 4), CellIndex(5, 4)}));
}

TEST(Solver, FullBoardFromTheCornerHasAtLeastTheCap) {
  LevelRecord full;
  full.rows.fill(0xFF);
  const Analysis analysis = Analyse(full, 5000);
  EXPECT_TRUE(analysis.clearable);
  EXPECT_TRUE(analysis.capped);
  EXPECT_EQ(analysis.solutions, 5000u);
  ASSERT_EQ(analysis.solution.size(), 64u);
  EXPECT_EQ(analysis.solution.front(), CellIndex(1, 1));
  Board seen = 0;
  for (size_t i = 0; i < analysis.solution.size(); ++i) {
    seen |= CellBit(analysis.solution[i]);
    if (i > 0) {
      EXPECT_NE(JumpBetween(analysis.solution[i - 1], analysis.solution[i]), nullptr) << i;
    }
  }
  EXPECT_EQ(seen, ~Board{0});
}

TEST(Solver, StopsAtItsStateLimitAndSaysSo) {
  LevelRecord full;
  full.rows.fill(0xFF);
  const Analysis stopped = Analyse(full, kDefaultSolutionCap, 50);
  EXPECT_FALSE(stopped.decided);
  EXPECT_FALSE(stopped.clearable);
  EXPECT_TRUE(stopped.solution.empty());
  Solver solver(kDefaultSolutionCap, 50);
  EXPECT_EQ(solver.Count(~Board{0}, 0), 0u);
  EXPECT_TRUE(solver.stopped());
  EXPECT_LE(solver.statesSeen(), 50u);
  EXPECT_TRUE(Analyse(full, kDefaultSolutionCap).decided);
}

TEST(Solver, StartWithoutAStoneCannotBeCleared) {
  LevelRecord record = Record({"oooo....", kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty});
  record.startColumn = 5;
  EXPECT_FALSE(Analyse(record).clearable);
  record.startColumn = 0;
  EXPECT_FALSE(Analyse(record).clearable);
}

// Every order of the stones, tried one by one.
uint64_t PlainCount(Board stones, int cell) {
  const Board left = stones & ~CellBit(cell);
  if (!left) return 1;
  uint64_t total = 0;
  for (const Jump& jump : kJumps) {
    const int next = JumpTarget(cell, jump);
    if (next != kNoCell && (left & CellBit(next))) total += PlainCount(left, next);
  }
  return total;
}

TEST(Solver, AgreesWithAPlainSearchOnSmallBoards) {
  // Random stones in a corner of 4 x 5 cells: many of them dead, some not.
  Random random(7);
  int clearable = 0, dead = 0;
  for (int i = 0; i < 400; ++i) {
    Board stones = 0;
    for (int r = 1; r <= 5; ++r)
      for (int c = 1; c <= 4; ++c)
        if (random.Below(100) < 60) stones |= CellBit(CellIndex(c, r));
    if (!stones) continue;
    const int start = std::countr_zero(stones);
    const uint64_t expected = PlainCount(stones, start);
    Solver solver(UINT32_MAX);
    ASSERT_EQ(solver.Count(stones, start), expected) << std::hex << stones;
    (expected ? clearable : dead)++;
  }
  EXPECT_GT(clearable, 20);
  EXPECT_GT(dead, 20);
}

TEST(Solver, CapStopsTheCount) {
  // A block of 3 x 4 stones has far more ways than a small cap.
  const Board stones = 0x070707 | (Board{0x07} << 24);
  const uint64_t all = PlainCount(stones, 0);
  ASSERT_GT(all, 100u);
  EXPECT_EQ(Solver(all).Count(stones, 0), all);
  EXPECT_EQ(Solver(all - 1).Count(stones, 0), all - 1);
  EXPECT_EQ(Solver(3).Count(stones, 0), 3u);
}

}  // namespace
}  // namespace krox::levels
