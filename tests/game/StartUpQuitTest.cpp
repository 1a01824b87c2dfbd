// SPDX-License-Identifier: GPL-2.0-or-later
// A host quit while the program starts (the FM set-up of a configuration with FM
// sound, the start screen) saves nothing: the score file stays as it was, the exit
// code is 0 and nothing is said. Once the top ten is read, the quit saves as ever.
#include <gtest/gtest.h>

#include <filesystem>

#include "TestGame.h"
#include "commands/CommandTestSupport.h"

namespace krox {
namespace {

// A table of names with bytes behind them that the program does not keep.
std::vector<uint8_t> OldTable() {
  std::vector<uint8_t> bytes(230, 0x55);
  for (int k = 0; k < 10; ++k) {
    bytes[23 * k] = 3;
    bytes[23 * k + 21] = static_cast<uint8_t>(90 - k);
    bytes[23 * k + 22] = 0;
  }
  return bytes;
}

// The table as the program writes what it read: the bytes behind each name zero.
std::vector<uint8_t> OldTableRewritten() {
  std::vector<uint8_t> bytes = OldTable();
  for (int k = 0; k < 10; ++k) std::fill_n(bytes.begin() + 23 * k + 4, 17, 0);
  return bytes;
}

TEST(StartUpQuit, BeforeTheTopTenIsReadNothingIsSaved) {
  int beforeRead = 0, afterRead = 0;
  // Machine times from the first instant to well after start-up, through the FM set-up.
  for (const uint64_t ms : {0, 1, 2, 3, 5, 8, 12, 20, 30, 50, 80, 120, 200, 400, 1000}) {
    SCOPED_TRACE("quit at " + std::to_string(ms) + " ms");
    test::Game game;
    game.dir().Write("KROX.CFG", test::ConfigBytes("KROX.TOP", "KROX.XRL", "", 0, 1));
    game.dir().Write("KROX.TOP", OldTable());
    if (ms > 0) game.Run(ms);
    game.engine().RequestHostQuit();
    game.Run(1000);
    EXPECT_EQ(game.engine().exitCode(), std::optional<int>(0));
    EXPECT_TRUE(game.machine().hostErrorLines().empty());
    const auto table = game.dir().Read("KROX.TOP");
    if (table == OldTable()) {
      ++beforeRead;
    } else {
      EXPECT_EQ(table, OldTableRewritten());
      ++afterRead;
    }
  }
  // The quits landed on both sides of the reading, or the test showed nothing.
  EXPECT_GT(beforeRead, 0);
  EXPECT_GT(afterRead, 0);
}

TEST(StartUpQuit, DuringTheStartScreenEndsWithExitCode0AndNoMessage) {
  HeadlessOptions options = test::TestOptions();
  options.skipIntro = false;
  test::Game game(options);
  const std::filesystem::path built = std::filesystem::path(KROX_BINARY_DIR) / "data";
  for (const auto& item : std::filesystem::directory_iterator(built)) {
    std::filesystem::copy_file(item.path(), game.dir().path() / item.path().filename());
  }
  ASSERT_TRUE(game.Run(1500));  // the title picture and the first portraits
  game.engine().RequestHostQuit();
  game.Run(1000);
  EXPECT_EQ(game.engine().exitCode(), std::optional<int>(0));
  EXPECT_TRUE(game.machine().hostErrorLines().empty());
  EXPECT_FALSE(std::filesystem::exists(game.dir().path() / "KROX.TOP"));
}

}  // namespace
}  // namespace krox
