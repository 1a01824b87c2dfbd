// SPDX-License-Identifier: GPL-2.0-or-later
// The whole shipped level set played in one game through the real program, with
// the keys that `krox-levels solve` gives for each level.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "TestGame.h"

namespace krox {
namespace {

const std::string kLevelFile = std::string(KROX_BINARY_DIR) + "/data/KROX.XRL";

// The key names of one level's solution, from the level tool.
std::vector<std::string> Solution(int level) {
  const std::string command = std::string(KROX_BINARY_DIR) + "/krox-levels solve " + kLevelFile +
                              " " + std::to_string(level);
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), &pclose);
  std::vector<std::string> keys;
  if (!pipe) return keys;
  char line[256];
  while (std::fgets(line, sizeof line, pipe.get())) {
    std::istringstream in(line);
    std::string word, name;
    if (in >> word >> name && word == "key") keys.push_back(name);
  }
  return keys;
}

// The number a status field shows (the game writes it with two blanks behind), or -1.
int FieldNumber(test::Game& game, int x, int y, int highest) {
  for (int n = 0; n <= highest; ++n) {
    if (test::FieldShows(game, x, y, std::to_string(n) + "  ")) return n;
  }
  return -1;
}

TEST(ShippedSet, AllNinetyNineLevelsPlayedInOneGame) {
  ASSERT_TRUE(std::filesystem::exists(kLevelFile)) << kLevelFile;
  test::Game game;
  std::filesystem::copy_file(kLevelFile, game.dir().path() / "KROX.XRL");
  game.Run(300);
  game.Key("g");
  game.Run(100);

  int expectedScore = 0;
  for (int level = 1; level <= 99; ++level) {
    const auto keys = Solution(level);
    ASSERT_FALSE(keys.empty()) << "no solution for level " << level;
    ASSERT_EQ(FieldNumber(game, 63, 335, 99), level);
    for (size_t i = 0; i + 1 < keys.size(); ++i) game.Key(keys[i]);
    // Before the last jump, let the jumps before it finish (a double jump's sweep takes
    // a while) and keep clear of a change of the clock's second, so that the seconds
    // left read from the screen are those of the clearing jump.
    game.Run(200);
    auto intoSecond = [&] { return game.engine().NowUs() % 1'000'000; };
    while (intoSecond() < 50'000 || intoSecond() > 600'000) game.Run(10);
    const int secondsLeft = FieldNumber(game, 250, 335, 81);
    ASSERT_GT(secondsLeft, 0) << "level " << level;
    game.Key(keys.back());
    expectedScore += 5 * static_cast<int>(keys.size());
    if (level == 99) break;  // the last level of the set earns no bonus and no message
    if (secondsLeft > 40) expectedScore += secondsLeft - 40;
    // Three sweeps, then "Next Level" fades in; a key counts once it is bright red.
    for (int waited = 0; waited < 3000 && game.machine().video.Rgb(6) != 0xFF0000u; waited += 10)
      game.Run(10);
    ASSERT_GT(test::MessagePixels(game), 50) << "no Next Level after level " << level;
    ASSERT_EQ(game.machine().video.Rgb(6), 0xFF0000u) << "level " << level;
    game.Run(100);  // a key pressed during the fade is dropped by the wait's flush
    game.Key("Space");
    game.Run(400);
  }
  game.Run(300);
  // Back in the menu loop, with the name entry open on rank 1.
  game.Key("Q");
  game.Key("Enter");
  game.Quit();
  game.Run(300);
  ASSERT_EQ(game.engine().exitCode(), 0);
  const auto table = game.dir().Read("KROX.TOP");
  ASSERT_EQ(table.size(), 230u);
  EXPECT_EQ(table[0], 1);
  EXPECT_EQ(table[1], 'Q');
  EXPECT_EQ(table[21] | table[22] << 8, expectedScore);
}

}  // namespace
}  // namespace krox
