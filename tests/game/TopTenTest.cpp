// SPDX-License-Identifier: GPL-2.0-or-later
// The top-ten table: inserting results, the score file's records.
#include <gtest/gtest.h>

#include "TestGame.h"
#include "game/Program.h"

namespace krox {
namespace {

// Ranks count from 1, so a result that enters has rank 1 to 10 and sits at TopTen[rank - 1].
struct InsertCase {
  uint16_t score;
  int rank;  // 0: does not enter
};

class InsertScoreTest : public ::testing::TestWithParam<InsertCase> {};

// The default scores run from 10 down to 1, so a score s from 2 to 10 ties with one row and lands
// just below it, at rank 12 - s: 5 gives 7. A score of 1 would come eleventh and stays out.
TEST_P(InsertScoreTest, IntoTheDefaultTable) {
  Machine machine;
  Program program(machine);
  program.SetDefaultTopTen();
  const auto before = program.TopTen;
  const int rank = program.InsertScore(GetParam().score);
  EXPECT_EQ(rank, GetParam().rank);
  if (rank == 0) {
    for (int k = 0; k < 10; ++k) EXPECT_EQ(program.TopTen[k].score, before[k].score);
    return;
  }
  EXPECT_EQ(program.TopTen[rank - 1].score, GetParam().score);
  EXPECT_EQ(program.TopTen[rank - 1].name, "");
  for (int k = 1; k < rank; ++k) EXPECT_EQ(program.TopTen[k - 1].score, before[k - 1].score);
  // The rows below the new one each move down by one, and the old tenth row drops out.
  for (int k = rank + 1; k <= 10; ++k) EXPECT_EQ(program.TopTen[k - 1].score, before[k - 2].score);
}

INSTANTIATE_TEST_SUITE_P(Cases, InsertScoreTest,
                         ::testing::Values(InsertCase{10, 2},  // a tie goes below
                                           InsertCase{5, 7}, InsertCase{11, 1}, InsertCase{2, 10},
                                           InsertCase{1, 0}, InsertCase{0, 0},
                                           InsertCase{65535, 1}));

// Read as int16_t, 32768 would be -32768 and rank below even the default scores instead of second.
TEST(InsertScore, ComparesScoresAboveInt16Unsigned) {
  Machine machine;
  Program program(machine);
  program.SetDefaultTopTen();
  program.TopTen[0].score = 40000;
  EXPECT_EQ(program.InsertScore(32768), 2);
  EXPECT_EQ(program.InsertScore(50000), 1);
  EXPECT_EQ(program.TopTen[1].score, 40000);
}

struct ScoreFileTest : ::testing::Test {
  test::TempDir dir;
  Machine machine;
  Program program{machine};
  void SetUp() override {
    machine.dos.Mount('C', dir.str());
    machine.dos.SetCurrentDrive('C');
    program.ScoreFileName = "KROX.TOP";
  }
};

// A record takes 23 bytes: the name's length, 20 bytes of name, then the score with its low byte
// first. The second record starts at byte 23, so "Al" fills bytes 24 and 25 and zeros must follow
// up to byte 43.
TEST_F(ScoreFileTest, NamesSurviveWritingAndReadingWithZerosBehind) {
  program.SetDefaultTopTen();
  program.TopTen[0] = {"ABCDEFGHIJKLMNOPQRST", 40000};  // 20 characters
  program.TopTen[1] = {"Al", 7};
  ASSERT_EQ(program.SaveTopTen(), io::kOk);
  const auto bytes = dir.Read("KROX.TOP");
  ASSERT_EQ(bytes.size(), 230u);
  EXPECT_EQ(bytes[23], 2);
  for (int i = 3; i <= 20; ++i) EXPECT_EQ(bytes[23 + i], 0) << i;
  EXPECT_EQ(bytes[21], 40000 & 0xFF);
  EXPECT_EQ(bytes[22], 40000 >> 8);
  // Back to the defaults first, so that the names checked below can only come from the file.
  program.SetDefaultTopTen();
  program.ReadTopTen();
  EXPECT_EQ(program.TopTen[0].name, "ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(program.TopTen[0].score, 40000);
  EXPECT_EQ(program.TopTen[1].name, "Al");
  EXPECT_EQ(program.TopTen[9].name, "Nobody");
}

TEST_F(ScoreFileTest, AShortFileKeepsItsRecordsAndDefaultsTheRest) {
  // One byte short of ten records: nine whole ones take 207 bytes, and the 22 left over do not
  // make a tenth.
  std::vector<uint8_t> bytes(229, 0);
  for (int k = 0; k < 9; ++k) {
    bytes[23 * k] = 1;
    bytes[23 * k + 1] = static_cast<uint8_t>('a' + k);
    bytes[23 * k + 21] = static_cast<uint8_t>(100 - k);
  }
  bytes[0] = 255;  // a length above 20 counts as 20
  dir.Write("KROX.TOP", bytes);
  program.ReadTopTen();
  EXPECT_EQ(program.TopTen[0].name.size(), 20u);
  EXPECT_EQ(program.TopTen[8].name, "i");
  EXPECT_EQ(program.TopTen[8].score, 92);
  EXPECT_EQ(program.TopTen[9].name, "Nobody");
  EXPECT_EQ(program.TopTen[9].score, 1);
}

TEST_F(ScoreFileTest, MissingFileGivesTheDefaultTable) {
  program.ReadTopTen();
  for (int k = 1; k <= 10; ++k) {
    EXPECT_EQ(program.TopTen[k - 1].name, "Nobody");
    EXPECT_EQ(program.TopTen[k - 1].score, 11 - k);
  }
}

}  // namespace
}  // namespace krox
