// SPDX-License-Identifier: GPL-2.0-or-later
// The mouse access: rectangle tests on the borders, unsigned comparisons, the
// neutral answers without a driver and nested hiding.
#include "GuiTestSupport.h"

namespace krox::test {
namespace {

class MouseTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    program.MouseDetect();
    ASSERT_TRUE(program.MousePresent);
  }
};

TEST_F(MouseTest, RectangleIncludesItsBordersAndNothingBeyond) {
  struct Case {
    int x, y;
    bool inside;
  };
  // The rectangle (100, 50)-(200, 80).
  const Case cases[] = {
      {100, 60, true},  {200, 60, true},  {150, 50, true}, {150, 80, true},
      {100, 50, true},  {200, 80, true},  {99, 60, false}, {201, 60, false},
      {150, 49, false}, {150, 81, false}, {0, 0, false},   {639, 349, false},
  };
  for (const Case& c : cases) {
    machine.mouse.SetPosition(c.x, c.y);
    EXPECT_EQ(program.MouseIn(100, 50, 200, 80), c.inside) << c.x << "," << c.y;
  }
}

TEST_F(MouseTest, NegativeCornerIsNeverInsideBecauseTheComparisonIsUnsigned) {
  for (auto [x, y] : {std::pair{0, 0}, {5, 5}, {639, 349}, {320, 10}}) {
    machine.mouse.SetPosition(x, y);
    EXPECT_FALSE(program.MouseIn(-1, 0, 639, 349)) << x << "," << y;
    EXPECT_FALSE(program.MouseIn(0, -1, 639, 349)) << x << "," << y;
    EXPECT_TRUE(program.MouseIn(0, 0, 639, 349)) << x << "," << y;
  }
}

TEST_F(MouseTest, ReportsPositionAndButtonMask) {
  machine.mouse.SetPosition(123, 45);
  machine.mouse.SetButtons(3);  // left and right together: not a left click
  EXPECT_EQ(program.MouseX(), 123);
  EXPECT_EQ(program.MouseY(), 45);
  EXPECT_EQ(program.MouseButtons(), 3);
}

TEST_F(MouseTest, HideAndShowNest) {
  program.MouseShow();  // after the reset the pointer is hidden; one show makes it visible
  EXPECT_TRUE(machine.mouse.PointerVisible());
  program.MouseHide();
  program.MouseHide();
  program.MouseShow();
  EXPECT_FALSE(machine.mouse.PointerVisible());
  program.MouseShow();
  EXPECT_TRUE(machine.mouse.PointerVisible());
}

TEST(MouseWithoutDriver, DetectFindsNone) {
  Machine machine(MachineConfig{.mouse = false});
  Program program(machine);
  program.MouseDetect();
  EXPECT_FALSE(program.MousePresent);
}

// Without a detected driver the routines must not call it at all, even though
// the machine here has one that would answer.
TEST_F(GuiTest, WithoutDetectedDriverAnswersAreNeutralAndTheDriverIsLeftAlone) {
  ASSERT_FALSE(program.MousePresent);
  machine.mouse.SetPosition(10, 10);
  machine.mouse.SetButtons(1);
  EXPECT_EQ(program.MouseButtons(), 0);
  EXPECT_EQ(program.MouseX(), -1);
  EXPECT_EQ(program.MouseY(), -1);
  EXPECT_FALSE(program.MouseIn(0, 0, 639, 349));
  program.MouseShow();
  EXPECT_FALSE(machine.mouse.PointerVisible());
  machine.mouse.SetPosition(30, 30);
  program.MouseReset();
  EXPECT_EQ(machine.mouse.x(), 30);  // a reset would have centred the pointer
}

}  // namespace
}  // namespace krox::test
