// SPDX-License-Identifier: GPL-2.0-or-later
// The window object: save and restore, the frame's checkerboard, the title's
// place, the hit tests of the close box and control box, the menu bar frame.
#include <set>

#include "GuiTestSupport.h"

namespace krox::test {
namespace {

using PixelSet = std::set<std::pair<int, int>>;

// Pixels of `colour` in the rows y1..y2 of page 0, leaving out the given columns.
PixelSet PixelsOf(const Machine& m, int colour, int y1, int y2, std::set<int> skipColumns = {}) {
  PixelSet out;
  for (int y = y1; y <= y2; ++y) {
    for (int x = 0; x < 640; ++x) {
      if (!skipColumns.contains(x) && m.video.Pixel(0, x, y) == colour) out.insert({x, y});
    }
  }
  return out;
}

TEST_F(GuiTest, OpenThenCloseLeavesTheScreenAsItWas) {
  test::SetUpProgramMenuBar(program);
  program.DrawDither(0, 36, 639, 349, 4, 13);
  program.setcolor(9);
  program.line(0, 349, 639, 36);
  const auto before = Planes(machine);

  program.window.InitDialog(141, 80, 501, 270, Cp437("Datei öffnen"), 15, 0, 7, 3, 15);
  program.window.Open();
  ASSERT_NE(Planes(machine), before);
  EXPECT_FALSE(program.window.SaveBuffer.empty());
  program.window.Close();
  EXPECT_EQ(Planes(machine), before);
  EXPECT_TRUE(program.window.SaveBuffer.empty());

  // A second close, or closing a window never opened, changes nothing.
  program.window.Close();
  EXPECT_EQ(Planes(machine), before);
}

// A rectangle too large to be saved (imagesize gives 0): the window is drawn all
// the same, and closing it puts nothing back.
TEST_F(GuiTest, WindowThatCannotBeSavedIsDrawnAndClosesWithoutRestoring) {
  program.window.InitDialog(-32768, 40, 32767, 300, "Big", 14, 0, 7, 3, 15);
  program.window.Open();
  EXPECT_TRUE(program.window.SaveBuffer.empty());
  EXPECT_EQ(Pixel(320, 200), 14);
  const auto drawn = Planes(machine);
  program.window.Close();
  EXPECT_EQ(Planes(machine), drawn);
}

TEST_F(GuiTest, CloseBoxAndControlBoxAreHitOnTheirBorders) {
  program.MouseDetect();
  program.window.InitDialog(100, 50, 400, 200, "Box", 15, 0, 7, 3, 15);
  struct Case {
    int x, y;
    bool closeBox, controlBox;
  };
  const Case cases[] = {
      {106, 56, true, false},  {126, 74, true, false},  {126, 56, true, false},
      {106, 74, true, false},  {127, 56, false, false}, {105, 56, false, false},
      {106, 55, false, false}, {126, 75, false, false}, {0, 0, false, true},
      {20, 16, false, true},   {21, 0, false, false},   {0, 17, false, false},
  };
  for (const Case& c : cases) {
    machine.mouse.SetPosition(c.x, c.y);
    EXPECT_EQ(program.window.CloseBoxHit(), c.closeBox) << c.x << "," << c.y;
    EXPECT_EQ(program.window.MenuBoxHit(), c.controlBox) << c.x << "," << c.y;
  }
}

TEST_F(GuiTest, CheckerboardIsAnchoredToTheScreen) {
  // Two adjacent areas, the second starting on an odd column, join seamlessly.
  program.DrawDither(0, 0, 10, 6, 4, 9);
  program.DrawDither(11, 0, 20, 6, 4, 9);
  for (int y = 0; y <= 6; ++y) {
    for (int x = 0; x <= 20; ++x) EXPECT_EQ(Pixel(x, y), (x + y) % 2 == 0 ? 4 : 9) << x << "," << y;
  }
  EXPECT_EQ(Pixel(21, 0), 0);
  EXPECT_EQ(Pixel(0, 7), 0);
  // An empty rectangle draws nothing.
  program.DrawDither(30, 5, 40, 4, 4, 9);
  program.DrawDither(41, 0, 40, 6, 4, 9);
  EXPECT_EQ(Pixel(30, 5), 0);
  EXPECT_EQ(Pixel(40, 0), 0);
}

// The title starts at X1 + 16 + (X2 - X1 - 31) div 2 - 7 (L div 2) + L mod 2: compared
// with the text written at that place on a blank screen.
TEST_F(GuiTest, TitleStandsWhereTheCentringFormulaPutsIt) {
  struct Case {
    int x1, x2;
    const char* title;
    int expectedX;
  };
  const Case cases[] = {
      {100, 400, "Game", 236},          // 100 + 16 + 134 - 14
      {100, 400, "Games", 237},         // one more character, odd: one pixel right
      {-1, 320, "Game", 146},           // the game window: 15 + 145 - 14
      {320, 640, "Krox Top Ten", 438},  // 336 + 144 - 42
  };
  constexpr int kFrame = 14, kY1 = 60;
  for (const Case& c : cases) {
    program.cleardevice();
    program.settextstyle(2, 0, 5);
    program.setcolor(kFrame);
    program.outtextxy(c.expectedX, kY1 + 6, c.title);
    const PixelSet expected = PixelsOf(machine, kFrame, kY1 + 6, kY1 + 24);
    ASSERT_FALSE(expected.empty()) << "the small font draws nothing";

    program.cleardevice();
    program.window.InitDialog(c.x1, kY1, c.x2, 250, c.title, 15, kFrame, 7, 3, 15);
    program.window.Draw();
    EXPECT_EQ(PixelsOf(machine, kFrame, kY1 + 6, kY1 + 24, {c.x1 + 5, c.x2 - 5}), expected)
        << c.title;
  }
}

TEST_F(GuiTest, PermanentWindowFrameAndDrawingStateAfterwards) {
  // The game window: its outline lies off screen, its border starts at column 0.
  program.window.InitDialog(-1, 35, 320, 350, "Game", 0, 15, 7, 3, 7);
  program.window.Draw();
  EXPECT_EQ(Pixel(0, 100), 7);
  EXPECT_EQ(Pixel(3, 100), 3);
  EXPECT_EQ(Pixel(4, 50), 15);  // the inner line beside the title bar
  EXPECT_EQ(Pixel(4, 100), 0);  // covered by the client area further down
  EXPECT_EQ(Pixel(5, 50), 3);   // the title bar spans the whole width: no close box
  EXPECT_EQ(Pixel(6, 50), 7);
  EXPECT_EQ(Pixel(100, 60), 0);   // the title bar's bottom line
  EXPECT_EQ(Pixel(317, 100), 3);  // right border
  EXPECT_EQ(Pixel(316, 100), 7);

  const Graphics& g = machine.graphics;
  EXPECT_EQ(g.getcolor(), 15);
  EXPECT_EQ(g.fillPattern(), 1);
  EXPECT_EQ(g.fillColour(), 0);
  EXPECT_EQ(g.textStyle().font, 2);
  EXPECT_EQ(g.textStyle().size, 5);
  EXPECT_EQ(g.textStyle().direction, 0);
}

TEST_F(GuiTest, DialogWindowHasCloseBoxAndLeavesTheDrawingState) {
  program.window.InitDialog(100, 50, 400, 200, "Box", 14, 1, 7, 3, 12);
  program.window.Open();
  EXPECT_EQ(Pixel(106, 56), 1);    // close box in FrameColour
  EXPECT_EQ(Pixel(109, 64), 0);    // its bar symbol
  EXPECT_EQ(Pixel(115, 67), 12);   // the symbol's lit edge
  EXPECT_EQ(Pixel(127, 60), 0);    // the close box's right edge
  EXPECT_EQ(Pixel(128, 56), 7);    // title bar, x + y even
  EXPECT_EQ(Pixel(105, 60), 1);    // the inner line beside the title bar
  EXPECT_EQ(Pixel(105, 100), 14);  // covered by the client area further down
  EXPECT_EQ(Pixel(250, 195), 14);
  EXPECT_EQ(Pixel(250, 196), 7);  // the bottom border
  EXPECT_EQ(Pixel(251, 196), 3);
  const Graphics& g = machine.graphics;
  EXPECT_EQ(g.getcolor(), 1);
  EXPECT_EQ(g.fillPattern(), 1);
  EXPECT_EQ(g.fillColour(), 14);
  EXPECT_EQ(g.textStyle().font, 2);
  EXPECT_EQ(g.textStyle().size, 5);
  program.window.Close();
}

TEST_F(GuiTest, EachConstructorSetsOnlyItsOwnFields) {
  test::SetUpProgramMenuBar(program);
  Window& w = program.window;
  w.InitDialog(10, 20, 30, 40, "Dialog", 1, 2, 3, 4, 5);
  EXPECT_EQ(w.BarTitle, "VelkaroSoft Krox");
  EXPECT_EQ(w.MenuCount, 3);
  EXPECT_EQ(w.Menus[2][2], "Info...");
  EXPECT_EQ(w.BarColour, 15);
  EXPECT_EQ(w.ShadowColour, 7);
  w.InitMenuBar("Bar", 9, 8, 6, 12, 13, 1, MenuTable{}, {1, 0, 0, 0, 0});
  EXPECT_EQ(w.X1, 10);
  EXPECT_EQ(w.Y2, 40);
  EXPECT_EQ(w.Title, "Dialog");
  EXPECT_EQ(w.ClientColour, 1);
  EXPECT_EQ(w.FrameColour, 2);
  EXPECT_EQ(w.AccentColour, 5);
  EXPECT_EQ(w.DitherColour1, 12);  // shared by both
}

TEST_F(GuiTest, MenuBarLayoutAndClickRanges) {
  test::SetUpProgramMenuBar(program);
  EXPECT_EQ(program.MenuHitX[1], 74);
  EXPECT_EQ(program.MenuHitX[2], 165);
  for (int m = 3; m <= 5; ++m) EXPECT_EQ(program.MenuHitX[m], 2000);

  EXPECT_EQ(Pixel(0, 0), 15);  // control box
  EXPECT_EQ(Pixel(3, 7), 0);   // its flat bar symbol
  EXPECT_EQ(Pixel(10, 9), 7);  // and its shadow
  EXPECT_EQ(Pixel(22, 0), 7);  // title strip, x + y even
  EXPECT_EQ(Pixel(23, 0), 3);
  EXPECT_EQ(Pixel(21, 5), 0);  // column 21 and rows 17 and 35 stay black
  EXPECT_EQ(Pixel(300, 17), 0);
  EXPECT_EQ(Pixel(300, 35), 0);
  EXPECT_EQ(Pixel(600, 25), 15);   // the bar
  EXPECT_EQ(Pixel(300, 200), 15);  // the desktop
  // The titles in black on the bar: "Datei" from x = 20, "Optionen" from 90.
  const PixelSet ink = PixelsOf(machine, 0, 18, 34);
  ASSERT_FALSE(ink.empty());
  EXPECT_GE(ink.begin()->first, 20);
  EXPECT_LT(ink.begin()->first, 30);
}

TEST_F(GuiTest, RuleHasShorterLinesAboveAndBelow) {
  program.DrawRule(100, 300, 50, 4);
  struct Case {
    int x, y, colour;
  };
  const Case cases[] = {{100, 50, 4}, {300, 50, 4}, {99, 50, 0},  {301, 50, 0},
                        {120, 49, 4}, {280, 49, 4}, {119, 49, 0}, {281, 49, 0},
                        {120, 51, 4}, {280, 51, 4}, {119, 51, 0}, {281, 51, 0}};
  for (const Case& c : cases) EXPECT_EQ(Pixel(c.x, c.y), c.colour) << c.x << "," << c.y;
}

}  // namespace
}  // namespace krox::test
