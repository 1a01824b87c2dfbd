// SPDX-License-Identifier: GPL-2.0-or-later
// A level set handed to one run by the host (the editor's "play", krox --levels): read
// from its own drive instead of the configured file, started at the host's level,
// and with one game the program ends and says whether the set was cleared.
#include <filesystem>

#include "TestGame.h"
#include "commands/CommandTestSupport.h"

namespace krox::test {
namespace {

// Two levels: a row of three stones from (1,1), then a column of three from (8,1).
const std::vector<uint8_t> kTwoLevels = {
    2,                                       //
    0xE0, 0,    0,    0, 0, 0, 0, 0, 1, 1,   // (1,1) (2,1) (3,1)
    0x01, 0x01, 0x01, 0, 0, 0, 0, 0, 8, 1};  // (8,1) (8,2) (8,3)

struct HostSet {
  TempDir levels;
  HeadlessOptions options = TestOptions();
  explicit HostSet(bool oneGame, uint8_t startLevel = 0) {
    levels.Write("SET.XRL", kTwoLevels);
    options.drives.emplace_back('L', levels.str());
    options.levelFile = "L:\\SET.XRL";
    options.oneGame = oneGame;
    options.startLevel = startLevel;
  }
};

TEST(HostLevelSet, OneGameEndsWithWhetherTheSetWasCleared) {
  struct Case {
    const char* name;
    uint8_t startLevel;
    std::vector<std::string> keys;
    int exitCode;
  };
  const Case cases[] = {
      {"the second level cleared", 2, {"KP2", "KP2", "KP6"}, kOneGameCleared},
      {"both levels cleared",
       0,
       {"KP6", "KP6", "KP2", "Enter", "KP2", "KP2", "KP4"},
       kOneGameCleared},
      {"a fall", 0, {"KP6", "KP2", "Enter"}, kOneGameOver},
      {"given up", 2, {"Esc", "Enter"}, kOneGameOver},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostSet set(true, c.startLevel);
    Game game(set.options);
    game.Run(500);
    for (const std::string& key : c.keys) {
      game.Key(key);
      game.Run(1500);
    }
    game.Run(3000);
    ASSERT_EQ(game.engine().state(), LockStep::State::Exited);
    EXPECT_EQ(game.engine().exitCode(), c.exitCode);
  }
}

TEST(HostLevelSet, TheConfigurationAndItsLevelFileStayAsTheyWere) {
  HostSet set(false, 2);
  Game game(set.options);
  const std::vector<uint8_t> own = {1, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1, 1};
  game.dir().Write("KROX.XRL", own);
  game.Run(500);
  game.Key("g");
  game.Run(500);
  // The host's set from its level 2: the column at column 8, nothing of the full board.
  EXPECT_TRUE(StoneAt(game, 8, 2));
  EXPECT_FALSE(StoneAt(game, 1, 1));
  game.Key("Esc");
  game.Run(1000);
  game.Key("Enter");
  game.Run(500);
  SaveConfigItem(game);
  game.Run(1000);
  game.Quit();
  game.Run(2000);
  EXPECT_EQ(game.dir().Read("KROX.XRL"), own);
  const std::vector<uint8_t> config = game.dir().Read("KROX.CFG");
  ASSERT_FALSE(config.empty());
  const std::string text(config.begin(), config.end());
  EXPECT_NE(text.find("KROX.XRL"), std::string::npos);
  EXPECT_EQ(text.find("SET.XRL"), std::string::npos);
}

}  // namespace
}  // namespace krox::test
