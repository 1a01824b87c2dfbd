// SPDX-License-Identifier: GPL-2.0-or-later
// The shipped level set, the solve command and the generator, replayed against the
// jump rules written out in LevelRules.h.
#include <gtest/gtest.h>

#include <sstream>

#include "Commands.h"
#include "Generator.h"
#include "LevelFile.h"
#include "LevelRules.h"
#include "LevelText.h"
#include "Solver.h"

namespace krox::levels {
namespace {

// Checks the shipped levels and the tool's solver and generator against each other and against a
// separate replay of the jump rules. The shipped file is read once as raw bytes and once through
// the solve command, and PlaysThrough plays the printed keys on the matching record. Generated
// levels are counted and given to the solver, and the printed form is parsed back.
const std::string kShipped = KROX_BINARY_DIR "/data/KROX.XRL";

TEST(ShippedSet, CheckPasses) {
  std::ostringstream out, err;
  EXPECT_EQ(RunCommand({"check", kShipped}, out, err), 0) << err.str();
  EXPECT_EQ(err.str(), "");
  EXPECT_NE(out.str().find("all 99 levels can be cleared"), std::string::npos) << out.str();
}

TEST(ShippedSet, EverySolutionOfSolvePlaysThrough) {
  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_EQ(LoadFile(kShipped, kMaxLevelFileBytes, bytes, error), 0) << error;
  // One count byte and 99 records of 10 bytes make 991. The loop below points into this vector, so
  // a shorter file must stop the test here.
  ASSERT_EQ(bytes.size(), 1u + 99 * 10);
  for (int n = 1; n <= 99; ++n) {
    std::ostringstream out, err;
    ASSERT_EQ(RunCommand({"solve", kShipped, std::to_string(n)}, out, err), 0) << n << err.str();
    ASSERT_EQ(out.str().rfind("# level " + std::to_string(n) + " of ", 0), 0u) << out.str();
    std::string why;
    // Record n starts at byte 1 + 10 * (n - 1), which is 1 for level 1 and 981 for level 99. The
    // whole output can be passed on, as the replay skips the '#' heading.
    EXPECT_TRUE(testing::PlaysThrough(&bytes[1 + 10 * (n - 1)], out.str(), why))
        << "level " << n << ": " << why;
  }
  // The set starts small and grows: the first levels have few stones, the last many.
  const auto records = ReadLevelFile(bytes).records;
  EXPECT_LE(StoneCount(StonesOf(records.front())), 5);
  EXPECT_GE(StoneCount(StonesOf(records.back())), 30);
}

// A level that the file does not hold gives 1, and an argument that is no number gives 2. Both
// runs share the streams, so the last check covers the output of both.
TEST(SolveCommand, RefusesWhatItCannotSolve) {
  std::ostringstream out, err;
  EXPECT_EQ(RunCommand({"solve", kShipped, "100"}, out, err), 1);
  EXPECT_NE(err.str().find("no level 100, the file holds levels 1-99"), std::string::npos)
      << err.str();
  EXPECT_EQ(RunCommand({"solve", kShipped, "x"}, out, err), 2);
  EXPECT_EQ(out.str(), "");
}

TEST(Generate, GivesLevelsThatCanBeCleared) {
  // The stone counts reach from a single stone to 64, a full board.
  const struct {
    int stones;
    uint64_t seed;
    int tries;
    bool thin;
  } cases[] = {{1, 1, 1, false},  {9, 2, 1, false},  {24, 3, 1, false}, {40, 4, 5, true},
               {58, 5, 1, false}, {64, 6, 1, false}, {30, 7, 1, true}};
  for (const auto& c : cases) {
    const Level level = GenerateLevel(c.stones, c.seed, c.tries, c.thin);
    EXPECT_EQ(StoneCount(StonesOf(level.record)), c.stones) << c.seed;
    EXPECT_TRUE(Analyse(level.record, 1).clearable) << c.seed;
    // The same arguments must give the same level again, so a seed is enough to repeat it.
    EXPECT_EQ(GenerateLevel(c.stones, c.seed, c.tries, c.thin).record, level.record) << c.seed;
  }
  EXPECT_NE(GenerateLevel(20, 1).record, GenerateLevel(20, 2).record);
}

TEST(Generate, PrintsTheTextFormat) {
  std::ostringstream out, err;
  ASSERT_EQ(RunCommand({"generate", "--stones", "12", "--seed", "99"}, out, err), 0) << err.str();
  const ParsedLevels parsed = ParseLevelText(out.str(), "generated");
  ASSERT_TRUE(parsed.errors.empty()) << parsed.errors[0];
  ASSERT_EQ(parsed.levels.size(), 1u);
  // Ties the command to the function: without further options it must give the level that
  // GenerateLevel gives with its default arguments.
  EXPECT_EQ(parsed.levels[0].record, GenerateLevel(12, 99).record);
  // The board has 64 cells, so 65 stones are refused as wrong usage, just like a missing --stones.
  EXPECT_EQ(RunCommand({"generate", "--stones", "65", "--seed", "1"}, out, err), 2);
  EXPECT_EQ(RunCommand({"generate", "--seed", "1"}, out, err), 2);
}

}  // namespace
}  // namespace krox::levels
