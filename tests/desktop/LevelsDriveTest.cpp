// SPDX-License-Identifier: GPL-2.0-or-later
// krox --levels FILE: which files are taken, what the private copy holds, and that
// it goes when the run ends.
#include "host/desktop/LevelsDrive.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "TestGame.h"

namespace krox::desktop {
namespace {

// Prepare must return false and name the fault for each broken file. A level file is one count
// byte followed by ten bytes per level, so SHORT.XRL, which announces 3 levels, would need 31
// bytes and has 11.
TEST(LevelsDrive, RefusesWhatTheGameCannotPlayWhole) {
  test::TempDir dir;
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* says;
  };
  // The file is as long as its count asks, 1 + 120 * 10 = 1201 bytes, so the count alone can be
  // the reason to refuse it.
  std::vector<uint8_t> tooMany(1 + 120 * 10, 0);
  tooMany[0] = 120;
  const Case cases[] = {
      {"EMPTY.XRL", {}, "is empty"},
      {"SHORT.XRL", {3, 1, 2, 3, 4, 5, 6, 7, 8, 1, 1}, "ends after 11 bytes, before its 3 levels"},
      {"MANY.XRL", tooMany, "announces 120 levels"},
  };
  for (const Case& c : cases) {
    dir.Write(c.name, c.bytes);
    LevelsDrive drive;
    std::string error;
    EXPECT_FALSE(drive.Prepare((dir.path() / c.name).string(), error)) << c.name;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
  LevelsDrive drive;
  std::string error;
  EXPECT_FALSE(drive.Prepare((dir.path() / "MISSING.XRL").string(), error));
  EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
}

TEST(LevelsDrive, CopiesTheLevelsAloneAndRemovesTheCopy) {
  test::TempDir dir;
  const std::vector<uint8_t> level = {1, 0xE0, 0, 0, 0, 0, 0, 0, 0, 1, 1};
  std::vector<uint8_t> withTail = level;
  withTail.insert(withTail.end(), {9, 9, 9});
  dir.Write("my levels.xrl", withTail);
  // Declared outside the block because the block's end destroys the drive, and the check after it
  // still needs the path.
  std::filesystem::path copy;
  {
    LevelsDrive drive;
    std::string error;
    ASSERT_TRUE(drive.Prepare((dir.path() / "my levels.xrl").string(), error)) << error;
    copy = std::filesystem::path(drive.folder()) / "LEVELS.XRL";
    std::ifstream in(copy, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    // The source has 14 bytes; the copy holds the 1 + 10 that a count of 1 covers, without the
    // three nines.
    EXPECT_EQ(bytes, level);
    EXPECT_STREQ(LevelsDrive::kDosPath, "L:\\LEVELS.XRL");
  }
  EXPECT_FALSE(std::filesystem::exists(copy.parent_path()));
}

}  // namespace
}  // namespace krox::desktop
