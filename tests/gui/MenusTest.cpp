// SPDX-License-Identifier: GPL-2.0-or-later
// Pull-down menus: browsing with keys and wrap-around, switching menus with the
// screen restored beneath, clicks, cancelling, and the bar's hit test.
#include "GuiTestSupport.h"

namespace krox::test {
namespace {

constexpr uint8_t kDown = 80, kUp = 72, kHome = 71, kEnd = 79, kRight = 77, kLeft = 75;

class MenuTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    SetUpProgramMenuBar(program);
    // A pattern on the desktop, so that a pull-down not restored shows.
    program.DrawDither(0, 36, 639, 349, 4, 13);
  }
  void PushKeys(std::initializer_list<KeyStroke> keys) {
    for (KeyStroke k : keys) Push(k);
  }
  // Page 0 outside the rows of the menu titles.
  std::vector<uint8_t> OutsideTitles() const {
    std::vector<uint8_t> out;
    for (int y = 0; y < 350; ++y) {
      if (y >= 18 && y <= 34) continue;
      for (int x = 0; x < 640; ++x) out.push_back(machine.video.Pixel(0, x, y));
    }
    return out;
  }
  uint8_t Run(uint8_t& menuNo) { return program.RunMenu(program.window, menuNo); }
};

TEST_F(MenuTest, KeysMoveTheHighlightWithWrapAround) {
  struct Case {
    const char* name;
    uint8_t menu;
    std::vector<KeyStroke> keys;
    uint8_t item;
  };
  const Case cases[] = {
      {"Enter takes the first", 1, {}, 1},
      {"Down on the last wraps",
       1,
       {ExtendedKey(kDown), ExtendedKey(kDown), ExtendedKey(kDown), ExtendedKey(kDown),
        ExtendedKey(kDown)},
       1},
      {"Up on the first wraps", 1, {ExtendedKey(kUp)}, 5},
      {"Up on the first of Hilfe", 3, {ExtendedKey(kUp)}, 2},
      {"End then Home", 2, {ExtendedKey(kEnd), ExtendedKey(kHome)}, 1},
      {"End", 2, {ExtendedKey(kEnd)}, 4},
      {"P acts like Down", 1, {CharKey('P'), CharKey('P')}, 3},
      {"H acts like Up", 2, {CharKey('H')}, 4},
  };
  for (const Case& c : cases) {
    for (KeyStroke k : c.keys) Push(k);
    Push(CharKey(13));
    uint8_t menuNo = c.menu;
    EXPECT_EQ(Run(menuNo), c.item) << c.name;
    EXPECT_EQ(menuNo, c.menu) << c.name;
    EXPECT_TRUE(machine.keyboard.Empty()) << c.name;
  }
}

TEST_F(MenuTest, EscGivesNothingAndMenuNoZero) {
  PushKeys({ExtendedKey(kDown), CharKey(27)});
  uint8_t menuNo = 2;
  EXPECT_EQ(Run(menuNo), 0);
  EXPECT_EQ(menuNo, 0);
}

TEST_F(MenuTest, RightOnTheLastMenuOpensTheFirstAndRestoresTheScreen) {
  const auto before = OutsideTitles();
  Timeline timeline;
  bool checked = false;
  // Hilfe's pull-down: (163, 36)-(342, 63); Datei's: (1, 36)-(180, 99).
  timeline.At(machine.NowUs() + 100000, [&] { Push(ExtendedKey(kRight)); });
  timeline.At(machine.NowUs() + 200000, [&] {
    int wrong = 0;
    for (int y = 36; y <= 63; ++y) {
      for (int x = 181; x <= 342; ++x) wrong += Pixel(x, y) != ((x + y) % 2 == 0 ? 4 : 13);
    }
    EXPECT_EQ(wrong, 0) << "pixels not restored under Hilfe's pull-down";
    EXPECT_EQ(Pixel(1, 99), 0);  // Datei's outline
    EXPECT_EQ(Pixel(5, 40), 0);  // its first item highlighted
    EXPECT_EQ(Pixel(5, 52), 15);
    checked = true;
    Push(ExtendedKey(kDown));
    Push(CharKey(13));
  });
  machine.SetPacer(&timeline, timeline.First());
  uint8_t menuNo = 3;
  EXPECT_EQ(Run(menuNo), 2);
  machine.SetPacer(nullptr);
  EXPECT_TRUE(checked);
  EXPECT_EQ(menuNo, 1);
  EXPECT_EQ(OutsideTitles(), before);
  EXPECT_TRUE(program.window.SaveBuffer.empty());
}

TEST_F(MenuTest, LeftOnTheFirstMenuOpensTheLast) {
  PushKeys({ExtendedKey(kLeft), ExtendedKey(kUp), CharKey(13)});
  uint8_t menuNo = 1;
  EXPECT_EQ(Run(menuNo), 2);
  EXPECT_EQ(menuNo, 3);
}

TEST_F(MenuTest, OpenedTitleIsRedrawnAtItsPullDownPosition) {
  // "Optionen" stands at x = 90 and comes back at PopupX + 20 = 96.
  auto ink = [&] {
    std::vector<std::pair<int, int>> out;
    for (int y = 18; y <= 34; ++y) {
      for (int x = 80; x <= 170; ++x) {
        if (Pixel(x, y) == 0) out.push_back({x, y});
      }
    }
    return out;
  };
  auto shifted = ink();
  ASSERT_FALSE(shifted.empty());
  for (auto& p : shifted) p.first += 6;
  std::sort(shifted.begin(), shifted.end());
  Push(CharKey(27));
  uint8_t menuNo = 2;
  Run(menuNo);
  auto after = ink();
  std::sort(after.begin(), after.end());
  EXPECT_EQ(after, shifted);
}

TEST_F(MenuTest, ClickOnThePullDownTakesTheItemUnderThePointer) {
  program.MouseDetect();
  struct Case {
    int y;
    uint8_t item;
  };
  // Datei, five items: (y - 35) div 12 + 1, the rows below the last box count as it.
  const Case cases[] = {{36, 1}, {46, 1}, {47, 2}, {82, 4}, {83, 5}, {95, 5}, {99, 5}};
  for (const Case& c : cases) {
    machine.mouse.SetPosition(50, c.y);
    machine.mouse.SetButtons(1);
    uint8_t menuNo = 1;
    EXPECT_EQ(Run(menuNo), c.item) << c.y;
    EXPECT_EQ(menuNo, 1) << c.y;
  }
}

TEST_F(MenuTest, ClickOnTheDesktopGivesNothingButKeepsTheMenu) {
  program.MouseDetect();
  machine.mouse.SetPosition(400, 200);
  machine.mouse.SetButtons(1);
  uint8_t menuNo = 2;
  EXPECT_EQ(Run(menuNo), 0);
  EXPECT_EQ(menuNo, 2);
  // Just below Datei's pull-down is the desktop too.
  machine.mouse.SetPosition(50, 100);
  menuNo = 1;
  EXPECT_EQ(Run(menuNo), 0);
  EXPECT_EQ(menuNo, 1);
}

// A key read in an earlier pass stays in force until it changes the highlight or
// the menu. The cancel comes before the keys in a pass, so a click on the desktop
// after Home on the first item (or End on the last) still takes that item.
TEST_F(MenuTest, KeyThatChangedNothingStillActsWhenTheDesktopIsClicked) {
  program.MouseDetect();
  struct Case {
    const char* name;
    std::vector<KeyStroke> keys;
    uint8_t item;
  };
  const Case cases[] = {
      {"no key", {}, 0},
      {"Home on the first item", {ExtendedKey(kHome)}, 1},
      {"G on the first item", {CharKey('G')}, 1},
      {"End then End again", {ExtendedKey(kEnd), ExtendedKey(kEnd)}, 5},
      {"Down: the key is spent on the highlight", {ExtendedKey(kDown)}, 0},
  };
  for (const Case& c : cases) {
    machine.mouse.SetButtons(0);
    machine.mouse.SetPosition(400, 200);
    for (KeyStroke k : c.keys) Push(k);
    Timeline timeline;
    timeline.At(machine.NowUs() + 100000, [&] { machine.mouse.SetButtons(1); });
    machine.SetPacer(&timeline, timeline.First());
    uint8_t menuNo = 1;
    EXPECT_EQ(Run(menuNo), c.item) << c.name;
    machine.SetPacer(nullptr);
    EXPECT_EQ(menuNo, 1) << c.name;
  }
}

TEST_F(MenuTest, SlidingAlongTheBarOpensMenuAfterMenu) {
  program.MouseDetect();
  const auto before = OutsideTitles();
  machine.mouse.SetPosition(100, 25);  // on "Optionen", button held
  machine.mouse.SetButtons(1);
  Timeline timeline;
  timeline.At(machine.NowUs() + 100000, [&] {
    EXPECT_EQ(Pixel(76, 87), 0);  // Optionen's pull-down (76, 36)-(255, 87) is open
    machine.mouse.SetPosition(200, 25);
  });
  timeline.At(machine.NowUs() + 200000, [&] {
    EXPECT_EQ(Pixel(163, 63), 0);  // Hilfe's pull-down is open, Optionen's gone
    EXPECT_EQ(Pixel(100, 87), (100 + 87) % 2 == 0 ? 4 : 13);
    machine.mouse.SetPosition(250, 50);  // onto "Info..."
  });
  machine.SetPacer(&timeline, timeline.First());
  uint8_t menuNo = 1;
  EXPECT_EQ(Run(menuNo), 2);
  machine.SetPacer(nullptr);
  EXPECT_EQ(menuNo, 3);
  EXPECT_EQ(OutsideTitles(), before);
}

TEST_F(MenuTest, BarClickFindsTheMenuOfThePointer) {
  program.MouseDetect();
  struct Case {
    int x, y;
    uint8_t menu;
  };
  const Case cases[] = {
      {0, 25, 1},   {19, 25, 1},  {73, 25, 1},  {74, 25, 2},   // on MenuHitX[1]: already menu 2
      {165, 25, 2}, {166, 25, 3}, {639, 25, 3},                // on MenuHitX[2]: still menu 2
      {100, 18, 2}, {100, 35, 2}, {100, 17, 0}, {100, 36, 0},  // the bar's rows
  };
  for (const Case& c : cases) {
    machine.mouse.SetPosition(c.x, c.y);
    EXPECT_EQ(program.MenuBarClick(program.window), c.menu) << c.x << "," << c.y;
  }
}

TEST_F(MenuTest, MenuNumberOutsideTheBarOpensNothing) {
  const auto before = Planes(machine);
  uint8_t menuNo = 4;
  EXPECT_EQ(Run(menuNo), 0);
  menuNo = 0;
  EXPECT_EQ(Run(menuNo), 0);
  EXPECT_EQ(Planes(machine), before);
}

}  // namespace
}  // namespace krox::test
