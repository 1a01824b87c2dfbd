// SPDX-License-Identifier: GPL-2.0-or-later
// check's messages for malformed level files, and dump/build round trips.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Commands.h"
#include "LevelFile.h"
#include "LevelRules.h"
#include "LevelText.h"

namespace krox::levels {
namespace {

using testing::RecordBytes;

// Checks how krox-levels treats level data in both of its forms, the binary file and the text
// source. Byte vectors are built from one good record, kGood, by changing single bytes, and go to
// CheckLevelBytes, whose exit code and two output streams are compared. Text goes to
// ParseLevelText, where the first error must name the place. The last tests join both directions
// through real files in the test's temporary folder: dump turns bytes into text, and build must
// turn that text back into the same bytes.
const std::vector<uint8_t> kGood = RecordBytes({"Soo.....", "........", "........", "........",
                                                "........", "........", "........", "........"});

// The count byte is written as given and not taken from the records, so a test can make it lie.
// With n records the result has 1 + 10 * n bytes, and level n starts at byte 1 + 10 * (n - 1).
std::vector<uint8_t> FileOf(uint8_t count, std::vector<std::vector<uint8_t>> records) {
  std::vector<uint8_t> bytes{count};
  for (const auto& r : records) bytes.insert(bytes.end(), r.begin(), r.end());
  return bytes;
}

// Works on a copy, so kGood stays as it is and calls can be nested to change several bytes. Index
// 0 to 7 is a board row with the left cell in the top bit, 8 the start column and 9 the start row;
// the index is not checked.
std::vector<uint8_t> With(std::vector<uint8_t> record, int index, uint8_t value) {
  record[index] = value;
  return record;
}

struct BadFile {
  const char* name;
  std::vector<uint8_t> bytes;
  std::vector<std::string> messages;  // each must appear on the error stream
};

TEST(CheckCommand, NamesEveryProblemOfAMalformedFile) {
  // Two records make 21 bytes, and cutting 4 leaves 17, which ends inside level 2 at bytes 11 to
  // 20. The count of 3 would need 31 bytes.
  const std::vector<uint8_t> shortFile = [] {
    auto b = FileOf(3, {kGood, kGood});
    b.resize(b.size() - 4);
    return b;
  }();
  // Byte numbers count from the start of the file: the start column of level 2 is 1 + 10 + 8 = 19.
  // In the last case row byte 0x90 puts stones in columns 1 and 4, three cells apart, while a jump
  // covers one or two cells, so the second stone is out of reach.
  const BadFile cases[] = {
      {"empty", {}, {"byte 0: the file is empty, expected the level count"}},
      {"short",
       shortFile,
       {"byte 17: the file ends, expected level 2 (bytes 11-20); 3 levels need 31 bytes, the file "
        "has 17"}},
      {"count 100",
       FileOf(100, {kGood, kGood}),
       {"byte 0: level count 100, expected 0-99", "byte 21: the file ends, expected level 3"}},
      {"start column 0",
       FileOf(2, {kGood, With(kGood, 8, 0)}),
       {"byte 19 (level 2, start column): 0, expected 1-8"}},
      {"start row 9",
       FileOf(1, {With(kGood, 9, 9)}),
       {"byte 10 (level 1, start row): 9, expected 1-8"}},
      {"start column 9 and row 0",
       FileOf(1, {With(With(kGood, 8, 9), 9, 0)}),
       {"byte 9 (level 1, start column): 9, expected 1-8",
        "byte 10 (level 1, start row): 0, expected 1-8"}},
      {"start without a stone",
       FileOf(1, {With(kGood, 8, 4)}),
       {"level 1: start cell (4,1) holds no stone"}},
      {"cannot be cleared",
       FileOf(2, {kGood, With(kGood, 0, 0x90)}),
       {"level 2 cannot be cleared"}},
  };
  for (const BadFile& c : cases) {
    std::ostringstream out, err;
    EXPECT_EQ(CheckLevelBytes(c.bytes, "T.XRL", out, err), 1) << c.name;
    // A file may have several faults, and each expected message is looked for on its own; other
    // output beside it does not fail the test.
    for (const std::string& m : c.messages)
      EXPECT_NE(err.str().find("T.XRL: " + m), std::string::npos) << c.name << "\n" << err.str();
  }
}

// Levels 1 and 3 are bad and level 2 between them must still be analysed. Its three stones in a
// row can be cleared in the orders 1-2-3 and 1-3-2, hence 2 solutions; the direction of the last
// jump does not add to them.
TEST(CheckCommand, GoesOnPastABadLevel) {
  std::ostringstream out, err;
  EXPECT_EQ(
      CheckLevelBytes(FileOf(3, {With(kGood, 9, 0), kGood, With(kGood, 8, 4)}), "T.XRL", out, err),
      1);
  EXPECT_NE(out.str().find("level  2:  3 stones, start (1,1), can be cleared, 2 solutions"),
            std::string::npos)
      << out.str();
  EXPECT_NE(err.str().find("level 3: start cell (4,1)"), std::string::npos) << err.str();
}

TEST(CheckCommand, PassesAWellFormedFile) {
  std::ostringstream out, err;
  EXPECT_EQ(CheckLevelBytes(FileOf(2, {kGood, kGood}), "T.XRL", out, err), 0) << err.str();
  EXPECT_EQ(err.str(), "");
  EXPECT_NE(out.str().find("T.XRL: all 2 levels can be cleared"), std::string::npos);
}

struct BadSource {
  std::string text;
  const char* message;
};

TEST(LevelText, ReportsTheLineAndWhatWasExpected) {
  const std::string rows7 =
      "........\n........\n........\n........\n........\n........\n........\n";
  // The start value 256 is refused because a record keeps each coordinate in one byte.
  const BadSource cases[] = {
      {"........\n", "src:1: expected 'level TITLE'"},
      {"level A\nSoo.....\n.......\n", "src:3: expected board row 2 of 8 cells"},
      {"level A\nSox.....\n", "src:2: expected board row 1 of 8 cells"},
      {"level A\nooo.....\n", "level \"A\" has 1 board rows, expected 8"},
      {"level A\nooo.....\n" + rows7, "src:1: level \"A\" has no start"},
      {"level A\nSoS.....\n" + rows7, "src:1: level \"A\" has 2 start stones"},
      {"level A\nSoo.....\n" + rows7 + "start 1 1\n", "both a start stone 'S' and a start line"},
      {"level A\nooo.....\n" + rows7 + "start 1 256\n", "src:10: expected 'start COLUMN ROW'"},
      {"level A\nSoo.....\n" + rows7 + "oo\n",
       "src:10: expected 'start COLUMN ROW' or the next 'level'"},
  };
  for (const BadSource& c : cases) {
    const ParsedLevels parsed = ParseLevelText(c.text, "src");
    // Stops before errors[0] is read from an empty list.
    ASSERT_FALSE(parsed.errors.empty()) << c.text;
    EXPECT_NE(parsed.errors[0].find(c.message), std::string::npos) << parsed.errors[0];
  }
}

// The title loses its outer blanks, blanks between cells are skipped, and a comment may stand
// between two board rows. "S o" gives 0xC0, as the start cell is a stone too, and the lone 'o' in
// the last column gives 0x01.
TEST(LevelText, ReadsCommentsBlanksAndSpacedCells) {
  const ParsedLevels parsed = ParseLevelText(
      "# set\n\nlevel  Corner piece \n  S o . . . . . .\n# between\no.......\n"
      "........\n........\n........\n........\n........\n.......o\n",
      "src");
  ASSERT_TRUE(parsed.errors.empty()) << parsed.errors[0];
  ASSERT_EQ(parsed.levels.size(), 1u);
  EXPECT_EQ(parsed.levels[0].title, "Corner piece");
  EXPECT_EQ(parsed.levels[0].record, (LevelRecord{{0xC0, 0x80, 0, 0, 0, 0, 0, 0x01}, 1, 1}));
}

std::string TempPath(const std::string& name) { return ::testing::TempDir() + "/" + name; }

// A failed load is recorded with EXPECT, because ASSERT cannot be used in a function that returns
// a value. The caller then goes on with whatever was read.
std::vector<uint8_t> Read(const std::string& path) {
  std::vector<uint8_t> bytes;
  std::string error;
  EXPECT_EQ(LoadFile(path, kMaxLevelTextBytes, bytes, error), 0) << error;
  return bytes;
}

// An ASSERT that fails in here ends this helper alone, and the calling test goes on with its next
// round trip. The name keeps the files of the different calls apart.
void RoundTrip(const std::vector<uint8_t>& bytes, const std::string& name) {
  const std::string binary = TempPath(name + ".XRL"), text = TempPath(name + ".txt"),
                    rebuilt = TempPath(name + "-again.XRL");
  std::string error;
  ASSERT_TRUE(SaveFile(binary, bytes, error)) << error;
  std::ostringstream dumped, out, err;
  ASSERT_EQ(RunCommand({"dump", binary}, dumped, err), 0) << err.str();
  // The stream is a temporary that closes at the end of the statement, so the text is complete on
  // disk before build reads it.
  std::ofstream(text) << dumped.str();
  ASSERT_EQ(RunCommand({"build", text, "-o", rebuilt}, out, err), 0) << err.str();
  EXPECT_EQ(Read(rebuilt), bytes) << dumped.str();
}

TEST(DumpAndBuild, GiveBackTheSameBytes) {
  // Odd but readable levels too: starts off the board or on an empty cell.
  RoundTrip(
      FileOf(4, {kGood, With(kGood, 8, 0), With(With(kGood, 8, 255), 9, 7), With(kGood, 8, 8)}),
      "odd");
  // A set without levels is the single count byte 0.
  RoundTrip(FileOf(0, {}), "none");
  RoundTrip(Read(KROX_BINARY_DIR "/data/KROX.XRL"), "shipped");
}

TEST(DumpAndBuild, BuildJoinsSourcesInOrderAndRefusesErrors) {
  const std::string a = TempPath("a.txt"), b = TempPath("b.txt"), bad = TempPath("bad.txt"),
                    file = TempPath("ab.XRL");
  std::ofstream(a)
      << "level "
         "A\nSoo.....\n........\n........\n........\n........\n........\n........\n........\n";
  std::ofstream(b)
      << "level "
         "B\n........\n........\n........\n........\n........\n........\n........\n.....ooS\n";
  std::ofstream(bad) << "level C\nSoo.....\n";
  std::ostringstream out, err;
  // The sources are named b before a, and the levels must come out in that order, not sorted by
  // name.
  ASSERT_EQ(RunCommand({"build", b, a, "-o", file}, out, err), 0) << err.str();
  EXPECT_EQ(Read(file), FileOf(2, {RecordBytes({"........", "........", "........", "........",
                                                "........", "........", "........", ".....ooS"}),
                                   kGood}));
  EXPECT_EQ(RunCommand({"build", a, bad, "-o", file}, out, err), 1);
  EXPECT_NE(err.str().find("bad.txt"), std::string::npos) << err.str();
  // 21 bytes are the two levels of the first build. Had the failed build written its one good
  // level, the file would have 11.
  EXPECT_EQ(Read(file).size(), 21u);  // the earlier file stays
}

}  // namespace
}  // namespace krox::levels
