// SPDX-License-Identifier: GPL-2.0-or-later
// The rules and info windows of the "Hilfe" menu on the real program: what they show,
// the ways they close (each with the "OK" button's press), what they ignore, and the
// top ten repainted after them.
#include <gtest/gtest.h>

#include "TestGame.h"

namespace krox::test {
namespace {

// The top-ten panel that both windows cover.
std::vector<uint8_t> TopTenPanel(Game& game) {
  std::vector<uint8_t> pixels;
  for (int y = 68; y <= 345; ++y)
    for (int x = 327; x <= 635; ++x) pixels.push_back(game.Pixel(x, y));
  return pixels;
}

enum class Which { Rules, Info };

struct HelpWindows : ::testing::Test {
  Game game;
  std::vector<uint8_t> panel;
  void SetUp() override {
    game.Run(500);
    panel = TopTenPanel(game);
  }
  void Open(Which which) {
    game.Key("Alt-H");
    if (which == Which::Info) game.Key("Down");
    game.Key("Enter");
  }
  // The window's white client area, where the top ten would show colour 2.
  bool IsOpen() { return game.Pixel(620, 290) == 15 && game.Pixel(340, 330) == 15; }
};

TEST_F(HelpWindows, EachClosesWithItsKeysOrAClickAndShowsTheButtonsPress) {
  struct Closer {
    const char* name;
    std::function<void(LockStep&)> act;
  };
  auto key = [](KeyStroke k) { return [k](LockStep& e) { e.Key(k); }; };
  auto click = [](int x, int y) {
    return [x, y](LockStep& e) {
      e.MouseMove(x, y);
      e.MouseButtons(1);
    };
  };
  const Closer closers[] = {
      {"Enter", key(CharKey(13))}, {"Esc", key(CharKey(27))}, {"-", key(CharKey('-'))},
      {"Alt-X", key(AltKey('X'))}, {"OK", click(478, 310)},   {"close box", click(343, 83)},
  };
  for (const Which which : {Which::Rules, Which::Info}) {
    for (const Closer& c : closers) {
      SCOPED_TRACE(std::string(which == Which::Rules ? "rules, " : "info, ") + c.name);
      Open(which);
      ASSERT_TRUE(IsOpen());
      EXPECT_EQ(game.Pixel(345, 302), 15);  // the button raised
      c.act(game.engine());
      game.Run(30);
      EXPECT_EQ(game.Pixel(345, 302), 7);  // pushed in: a shadow top and left
      game.engine().MouseButtons(0);
      game.Run(200);
      EXPECT_FALSE(IsOpen());
      EXPECT_TRUE(TopTenPanel(game) == panel);
    }
  }
}

TEST_F(HelpWindows, OtherKeysAndOtherButtonsDoNothing) {
  for (const Which which : {Which::Rules, Which::Info}) {
    Open(which);
    ASSERT_TRUE(IsOpen());
    game.Key("x");
    game.Key("Space");
    game.Key("Up");
    for (const uint8_t buttons : {2, 3}) {
      for (const auto& [x, y] : {std::pair{478, 310}, std::pair{343, 83}}) {
        game.engine().MouseMove(x, y);
        game.engine().MouseButtons(buttons);
        game.Run(50);
        game.engine().MouseButtons(0);
        game.Run(50);
      }
    }
    EXPECT_TRUE(IsOpen());
    EXPECT_EQ(game.Pixel(345, 302), 15);
    game.Key("Esc");
    EXPECT_FALSE(IsOpen());
  }
}

TEST_F(HelpWindows, TheRulesEndWithViewSpassInLightRed) {
  Open(Which::Rules);
  EXPECT_GT(CountColour(game, 343, 102, 614, 255, 0), 1500);  // thirteen lines of black text
  EXPECT_GT(CountColour(game, 490, 250, 625, 290, 12), 100);
  EXPECT_EQ(CountColour(game, 332, 94, 625, 335, 9), 0);
}

TEST_F(HelpWindows, TheInfoWindowsWireMeshFillsItsBoxInLightBlue) {
  Open(Which::Info);
  int minX = 640, maxX = -1, minY = 350, maxY = -1, dots = 0;
  for (int y = 94; y <= 335; ++y) {
    for (int x = 332; x <= 625; ++x) {
      if (game.Pixel(x, y) != 9) continue;
      ++dots;
      minX = std::min(minX, x), maxX = std::max(maxX, x);
      minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
  }
  EXPECT_EQ(minX, 401);
  EXPECT_EQ(maxX, 604);
  EXPECT_EQ(minY, 189);
  EXPECT_EQ(maxY, 294);
  EXPECT_GT(dots, 2000);
  // The light red rule between the credit lines.
  EXPECT_EQ(game.Pixel(343, 158), 12);
  EXPECT_EQ(game.Pixel(614, 158), 12);
  EXPECT_EQ(game.Pixel(343, 157), 15);
  EXPECT_EQ(game.Pixel(363, 157), 12);
}

}  // namespace
}  // namespace krox::test
