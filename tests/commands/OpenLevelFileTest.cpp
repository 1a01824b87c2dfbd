// SPDX-License-Identifier: GPL-2.0-or-later
// "Leveldatei öffnen" through the real program and the file selector: a whole file
// replaces the level set, a short one or one that promises more than 99 levels is
// refused with the read error dialog; the configuration keeps the start-up file.
#include <gtest/gtest.h>

#include "CommandTestSupport.h"

namespace krox {
namespace {

using test::Game;
using test::TextShows;

// The start level dialog's value after pressing Up eight times: the level count of
// the set in memory when that lies less than nine above the start level.
int TopLevel(Game& game) {
  test::LevelItem(game);
  for (int i = 0; i < 8; ++i) {
    game.Key("Up");
    game.Run(200);
  }
  int shown = 0;
  for (int v = 1; v <= 99; ++v) {
    const std::string text = std::to_string(v);
    if (TextShows(game, 328 - 7 * static_cast<int>(text.size()), 174, text)) shown = v;
  }
  game.Key("Esc");
  game.Run(300);
  return shown;
}

struct LevelFileCase {
  const char* what;
  std::vector<uint8_t> file;
  bool taken;
  uint8_t startLevel = 1;
};

std::vector<uint8_t> Sized(std::vector<uint8_t> bytes, size_t size) {
  bytes.resize(size, 0xFF);
  return bytes;
}

class OpenLevelFile : public ::testing::TestWithParam<LevelFileCase> {};

TEST_P(OpenLevelFile, TakesAWholeFileOnly) {
  const LevelFileCase& c = GetParam();
  Game game;
  game.dir().Write("OTHER.XRL", c.file);
  game.dir().Write("KROX.CFG", test::ConfigBytes("KROX.TOP", "KROX.XRL", "", 1, c.startLevel));
  game.Run(500);
  ASSERT_EQ(TopLevel(game), c.startLevel);  // the default set of one level: no step up
  test::ChooseItem(game, "Alt-D", 4);
  game.Key("Space");  // the file list: OTHER.XRL
  game.Key("Enter");
  game.Run(300);
  const bool refused = game.Pixel(460, 140) == 15;  // the read error dialog's client area
  EXPECT_EQ(refused, !c.taken);
  if (refused) {
    game.Key("Enter");
    game.Run(300);
  }
  EXPECT_EQ(TopLevel(game), c.taken ? c.file[0] : c.startLevel);
  // The configuration still names the level file read at start-up.
  test::SaveConfigItem(game);
  const auto cfg = game.dir().Read("KROX.CFG");
  EXPECT_EQ(std::string(cfg.begin() + 22, cfg.begin() + 22 + cfg.at(21)), "KROX.XRL");
}

INSTANTIATE_TEST_SUITE_P(
    Files, OpenLevelFile,
    ::testing::Values(
        LevelFileCase{"ThirtyOneBytesForThreeLevels", test::LevelFileBytes(3), true},
        LevelFileCase{"ThirtyBytesForThreeLevels", Sized(test::LevelFileBytes(3), 30), false},
        LevelFileCase{"BytesAfterTheLevelsIgnored", Sized(test::LevelFileBytes(5), 80), true},
        LevelFileCase{"Empty", {}, false},
        // A count above 99 is refused, not cut, even with the bytes for it there.
        LevelFileCase{"CountAbove99", Sized({100}, 1001), false},
        LevelFileCase{"Count99", test::LevelFileBytes(99), true, 95}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(OpenLevelFileCancel, ChangesNothing) {
  Game game;
  game.dir().Write("OTHER.XRL", test::LevelFileBytes(3));
  game.Run(500);
  test::ChooseItem(game, "Alt-D", 4);
  game.Key("Esc");
  game.Run(300);
  EXPECT_EQ(TopLevel(game), 1);
}

}  // namespace
}  // namespace krox
