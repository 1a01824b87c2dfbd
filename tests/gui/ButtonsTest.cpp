// SPDX-License-Identifier: GPL-2.0-or-later
// Buttons: corners, frames, shadow and label place; the press feedback that
// waits for the mouse button's release; the non-blocking key read.
#include <set>

#include "GuiTestSupport.h"

namespace krox::test {
namespace {

// Pixels the button leaves alone keep the colour Fill gave the 640 x 350 page, so a test can tell
// them from drawn ones.
class ButtonTest : public GuiTest {
 protected:
  void Fill(int colour) {
    program.setfillstyle(1, colour);
    program.bar(0, 0, 639, 349);
  }
  // Black pixels strictly inside (x1, y1)-(x2, y2).
  std::set<std::pair<int, int>> BlackInside(int x1, int y1, int x2, int y2) const {
    // Sets of positions compare equal only when exactly the same pixels are black. The loops start
    // one past x1 and y1 and end one short of x2 and y2, which keeps a button's outline, drawn on
    // those coordinates, out of the result.
    std::set<std::pair<int, int>> out;
    for (int y = y1 + 1; y < y2; ++y) {
      for (int x = x1 + 1; x < x2; ++x) {
        if (Pixel(x, y) == 0) out.insert({x, y});
      }
    }
    return out;
  }
};

TEST_F(ButtonTest, DefaultButtonOverWhiteHasWhiteOuterAndBlackInnerCorners) {
  Fill(15);
  program.DrawButton(225, 132, 315, 146, "OK", true);
  for (auto [x, y] : {std::pair{225, 132}, {225, 146}, {315, 132}, {315, 146}}) {
    EXPECT_EQ(Pixel(x, y), 15) << x << "," << y;
  }
  for (auto [x, y] : {std::pair{226, 133}, {226, 145}, {314, 133}, {314, 145}}) {
    EXPECT_EQ(Pixel(x, y), 0) << x << "," << y;
  }
  EXPECT_EQ(Pixel(270, 132), 0);  // both frames
  EXPECT_EQ(Pixel(270, 133), 0);
  EXPECT_EQ(Pixel(270, 144), 7);  // the raised shadow inside the face (226,133)-(314,145)
  EXPECT_EQ(Pixel(270, 143), 7);
  EXPECT_EQ(Pixel(313, 140), 7);
  EXPECT_EQ(Pixel(312, 140), 7);
  // Shadow fills rows 144 and 143, and row 142 is face again, so the shadow is two pixels thick.
  EXPECT_EQ(Pixel(300, 142), 15);
}

TEST_F(ButtonTest, CornersTakeTheBackgroundColour) {
  // Colour 2 is neither the frame's black nor the face's white, so a corner shows it only if it
  // takes the background's colour. Over white the two cannot be told apart.
  Fill(2);
  program.DrawButton(100, 100, 200, 120, "Retry", false);
  for (auto [x, y] : {std::pair{100, 100}, {100, 120}, {200, 100}, {200, 120}}) {
    EXPECT_EQ(Pixel(x, y), 2) << x << "," << y;
  }
  EXPECT_EQ(Pixel(101, 100), 0);
  EXPECT_EQ(Pixel(100, 101), 0);
  EXPECT_EQ(machine.graphics.getcolor(), 0);
  EXPECT_EQ(machine.graphics.textStyle().font, 0);
}

// The label stands at the middle minus an uneven half-width: 3, 7, 15, 14, ... 36.
TEST_F(ButtonTest, LabelPlacement) {
  struct Case {
    const char* label;
    int halfWidth;
  };
  // At 8 pixels a character, plain halves would be 4, 8, 12, 28 and 36; only the last agrees with
  // the table.
  const Case cases[] = {{"\x18", 3}, {"OK", 7}, {"Abc", 15}, {"Beenden", 29}, {"Abbrechen", 36}};
  constexpr int kX1 = 100, kY1 = 100, kX2 = 300, kY2 = 130;
  for (const Case& c : cases) {
    Fill(15);
    program.settextstyle(0, 0, 1);
    program.setcolor(0);
    // 200 is the middle of 100 to 300, so "OK" starts at x = 193.
    program.outtextxy(200 - c.halfWidth, 111, c.label);
    const auto expected = BlackInside(kX1, kY1, kX2, kY2);
    // Two empty sets would compare equal and hide a label that was never drawn.
    ASSERT_FALSE(expected.empty()) << c.label;

    Fill(15);
    // Not a default button: its second frame would lie one pixel inside the first and be counted
    // with the label.
    program.DrawButton(kX1, kY1, kX2, kY2, c.label, false);
    EXPECT_EQ(BlackInside(kX1, kY1, kX2, kY2), expected) << c.label;
  }
}

TEST_F(ButtonTest, PressWaitsForTheReleaseAndRestoresASlightlyDifferentShadow) {
  Fill(15);
  program.DrawButton(100, 100, 200, 120, "OK", false);
  EXPECT_EQ(Pixel(199, 101), 15);  // DrawButton's outer upright stops at y1 + 2

  program.MouseDetect();
  program.MouseShow();
  // The button must be down before PressButton starts; with none held the press ends after its
  // short feedback time.
  machine.mouse.SetButtons(1);
  Timeline timeline;
  constexpr uint64_t kRelease = 500000;
  bool checked = false;
  // Runs while PressButton is still waiting, the one moment the pushed-in picture can be looked
  // at. Letting the button go here is what ends the wait.
  timeline.At(machine.NowUs() + kRelease, [&] {
    EXPECT_EQ(Pixel(150, 101), 7);  // pushed in: shadow top and left
    EXPECT_EQ(Pixel(101, 110), 7);
    EXPECT_EQ(Pixel(150, 119), 15);  // the raised shadow erased
    EXPECT_EQ(Pixel(199, 110), 15);
    EXPECT_TRUE(machine.mouse.PointerVisible());
    machine.mouse.SetButtons(0);
    checked = true;
  });
  const uint64_t start = machine.NowUs();
  machine.SetPacer(&timeline, timeline.First());
  program.PressButton(100, 100, 200, 120);
  // The timeline is local to this test while the machine belongs to the fixture, so it is detached
  // before it goes out of scope.
  machine.SetPacer(nullptr);

  EXPECT_TRUE(checked);
  EXPECT_GE(machine.NowUs() - start, kRelease);
  EXPECT_EQ(Pixel(150, 101), 15);
  EXPECT_EQ(Pixel(101, 110), 15);
  EXPECT_EQ(Pixel(150, 119), 7);
  EXPECT_EQ(Pixel(150, 118), 7);
  EXPECT_EQ(Pixel(199, 110), 7);
  EXPECT_EQ(Pixel(198, 110), 7);
  EXPECT_EQ(Pixel(199, 101), 7);  // the restored upright reaches one pixel higher
  EXPECT_TRUE(machine.mouse.PointerVisible());
}

TEST_F(ButtonTest, KeyboardPressLastsTheFeedbackTimeOnly) {
  Fill(15);
  program.DrawButton(100, 100, 200, 120, "OK", false);
  const uint64_t start = machine.NowUs();
  program.PressButton(100, 100, 200, 120);
  const uint64_t took = machine.NowUs() - start;
  EXPECT_GE(took, 77000u);
  EXPECT_LT(took, 80000u);
}

TEST_F(GuiTest, PollKeyDoesNotWaitAndSplitsExtendedKeys) {
  const uint64_t start = machine.NowUs();
  EXPECT_EQ(program.PollKey(), 0);
  EXPECT_LT(machine.NowUs() - start, 1000u);
  Push(AltKey('D'));
  Push(CharKey(' '));
  // Alt-D takes two reads, 0 and then 32. A single 0 therefore means either an empty buffer or the
  // first half of an extended key.
  EXPECT_EQ(program.PollKey(), 0);
  EXPECT_EQ(program.PollKey(), 32);  // Alt-D's scan code ...
  EXPECT_EQ(program.PollKey(), 32);  // ... and the blank look alike
  EXPECT_EQ(program.PollKey(), 0);
}

}  // namespace
}  // namespace krox::test
