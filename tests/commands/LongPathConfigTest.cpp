// SPDX-License-Identifier: GPL-2.0-or-later
// Score and level file paths longer than the configuration record's 20 characters
// survive "Konfiguration sichern" and a restart: the next run reads and writes the
// same files. A configuration whose names fit stays the 65-byte record alone.
#include <gtest/gtest.h>

#include <filesystem>

#include "CommandTestSupport.h"

namespace krox {
namespace {

namespace fs = std::filesystem;
using test::Game;

constexpr int kPanelColour = 2;

std::vector<uint8_t> TopFile(const std::string& name, int top) {
  return test::TopFileBytes(name, top);
}

Game SecondOn(const Game& first) {
  HeadlessOptions o = test::TestOptions();
  o.dir = first.dir().str();
  return Game(o);
}

TEST(LongPathConfig, AScoreFileOpenedUnderALongPathIsReadAndWrittenAfterARestart) {
  // 21 characters typed: one more than the record's field holds.
  const std::string path = "SUBDIR01\\SCORES01.TOP";
  Game first;
  fs::create_directories(first.dir().path() / "SUBDIR01");
  first.dir().Write("SUBDIR01/SCORES01.TOP", TopFile("Sub", 200));
  first.Run(500);
  test::ChooseItem(first, "Alt-D", 2);
  first.Key("Alt-N");
  first.Key("Backspace", 5);  // "*.TOP" away
  for (const char c : path) first.Key(std::string(1, c));
  first.Key("Enter");
  first.Run(200);
  test::SaveConfigItem(first);
  first.Quit();
  first.Run(300);
  ASSERT_EQ(first.engine().exitCode(), std::optional<int>(0));
  const auto cfg = first.dir().Read("KROX.CFG");
  ASSERT_GT(cfg.size(), 65u);
  // The record alone still names the path's first 20 characters.
  EXPECT_EQ(std::string(cfg.begin() + 1, cfg.begin() + 1 + cfg[0]), path.substr(0, 20));

  Game second = SecondOn(first);
  second.Run(500);
  EXPECT_TRUE(test::TextShows(second, 350, 90, "Sub", test::kSmall, kPanelColour));
  EXPECT_TRUE(test::TextShows(second, 580, 90, "200", test::kSmall, kPanelColour));
  fs::resize_file(first.dir().path() / "SUBDIR01" / "SCORES01.TOP", 240);  // the quit rewrites it
  second.Quit();
  second.Run(300);
  EXPECT_EQ(second.engine().exitCode(), std::optional<int>(0));
  EXPECT_EQ(first.dir().Read("SUBDIR01/SCORES01.TOP"), TopFile("Sub", 200));
  EXPECT_FALSE(fs::exists(first.dir().path() / "SUBDIR01" / "SCORES01"));  // no stray file
}

// The level file name has no command that sets it: a configuration that names a long
// path is read, used and saved back as it was.
TEST(LongPathConfig, ALongLevelFilePathIsUsedAndSavedBackWhole) {
  const std::string path = "LEVELS01\\SETNAME1.XRL";  // 21 characters
  std::vector<uint8_t> cfg = test::ConfigBytes("KROX.TOP", path.substr(0, 20), "Pat", 1, 1);
  cfg.push_back(0);  // the score file name fits its field
  cfg.push_back(static_cast<uint8_t>(path.size()));
  cfg.insert(cfg.end(), path.begin(), path.end());
  Game game;
  fs::create_directories(game.dir().path() / "LEVELS01");
  game.dir().Write("LEVELS01/SETNAME1.XRL", test::LevelFileBytes(3));
  game.dir().Write("KROX.CFG", cfg);
  game.Run(500);
  game.Key("g");
  game.Run(300);
  // Every cell of the file's level holds a stone; the default set's board does not.
  int stones = 0;
  for (int row = 1; row <= 8; ++row)
    for (int column = 1; column <= 8; ++column) stones += test::StoneAt(game, column, row);
  EXPECT_EQ(stones, 63);  // all but the figure's cell
  game.Key("Esc");
  game.Run(3000);
  game.Key("Enter");
  game.Run(300);
  fs::remove(game.dir().path() / "KROX.CFG");
  test::SaveConfigItem(game);
  EXPECT_EQ(game.dir().Read("KROX.CFG"), cfg);
}

TEST(LongPathConfig, ShortNamesKeepTheFileAtSixtyFiveBytes) {
  Game game;
  game.Run(500);
  test::SaveConfigItem(game);
  EXPECT_EQ(game.dir().Read("KROX.CFG"), test::DefaultConfigBytes());
}

// What lies behind the record is taken only when it is whole and fits the record.
TEST(LongPathConfig, ABrokenOrForeignTailLeavesTheRecordsNames) {
  const std::string path = "SUBDIR01\\SCORES01.TOP";
  const auto record = test::ConfigBytes(path.substr(0, 20), "KROX.XRL", "", 1, 1);
  auto with = [&](std::vector<uint8_t> tail) {
    std::vector<uint8_t> bytes = record;
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
  };
  std::vector<uint8_t> whole{static_cast<uint8_t>(path.size())};
  whole.insert(whole.end(), path.begin(), path.end());
  whole.push_back(0);
  std::vector<uint8_t> other = whole;
  other[1] = 'X';  // does not begin with the record's field
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    bool longTaken;
  } cases[] = {
      {"whole", with(whole), true},
      {"cut short", with(std::vector<uint8_t>(whole.begin(), whole.end() - 3)), false},
      {"another name", with(other), false},
      {"a length of 255 with nothing behind", with({255}), false},
      {"a length within the field", with({5, 'A', 'B', 'C', 'D', 'E', 0}), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Game game;
    fs::create_directories(game.dir().path() / "SUBDIR01");
    game.dir().Write("SUBDIR01/SCORES01.TOP", TopFile("Sub", 200));
    game.dir().Write("KROX.CFG", c.bytes);
    game.Run(500);
    EXPECT_EQ(static_cast<bool>(test::TextShows(game, 350, 90, "Sub", test::kSmall, kPanelColour)),
              c.longTaken);
    game.Quit();
    game.Run(300);
    EXPECT_EQ(game.engine().exitCode(), std::optional<int>(0));
  }
}

}  // namespace
}  // namespace krox
