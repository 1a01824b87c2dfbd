// SPDX-License-Identifier: GPL-2.0-or-later
// The I/O error texts and the Retry/Abort dialog that shows them: its keys and
// clicks, the screen put back, and the long texts wrapped inside the window.
#include <gtest/gtest.h>

#include "commands/IoErrors.h"
#include "gui/GuiTestSupport.h"

namespace krox {
namespace {

using test::Timeline;

TEST(IoErrorText, TextsAsTheProgramAlwaysShowedThem) {
  struct Case {
    int16_t code;
    std::string name, text;
  };
  const Case cases[] = {
      {2, "Krox.Top", "File not found(Krox.Top)"},  // no blank before the parenthesis
      {2, "Krox.CFG", "File not found(Krox.CFG)"},
      {3, "Krox.Top", "Path not found"},
      {5, "", "File access denied"},
      {17, "", "Cannot rename across drives"},
      {106, "", "Invalid numeric format"},
      {155, "", "Bad drive request structure lenght"},
      {161, "Krox.Top", "Device raed fault"},  // the name counts only for code 2
      // Codes outside the table: our own text.
      {0, "", "Unknown error"},
      {7, "", "Unknown error"},
      {-1, "", "Unknown error"},
      {999, "", "Unknown error"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IoErrorText(GermanTexts(), c.code, c.name), c.text) << c.code;
}

// The English table mends the two misspellings the German one keeps.
TEST(IoErrorText, EnglishSpellsTheTwoTextsRight) {
  EXPECT_EQ(IoErrorText(EnglishTexts(), 155, ""), "Bad drive request structure length");
  EXPECT_EQ(IoErrorText(EnglishTexts(), 161, ""), "Device read fault");
  EXPECT_EQ(IoErrorText(EnglishTexts(), 2, "Krox.Top"), "File not found(Krox.Top)");
  EXPECT_EQ(IoErrorText(EnglishTexts(), 7, ""), "Unknown error");
}

class IoErrorDialogTest : public test::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    program.MouseDetect();
    program.setfillstyle(1, 2);
    program.bar(0, 0, 639, 349);
  }
  // Runs the dialog; `during` runs 100 ms after it opened, to answer it; a mouse
  // button pressed there is released 100 ms later.
  Program::IoChoice Run(int16_t code, std::function<void()> during) {
    Timeline timeline;
    timeline.At(machine.NowUs() + 100000, std::move(during));
    timeline.At(machine.NowUs() + 200000, [this] { machine.mouse.SetButtons(0); });
    machine.SetPacer(&timeline, timeline.First());
    const auto choice = program.IoErrorDialog(code, "Krox.Top");
    machine.SetPacer(nullptr);
    return choice;
  }
};

TEST_F(IoErrorDialogTest, KeysAndClicksChooseRetryOrAbort) {
  using Choice = Program::IoChoice;
  struct Case {
    std::string keys;  // typed in the dialog, or empty for a click at (x, y)
    int x, y;
    Choice choice;
  };
  const Case cases[] = {
      {"\r", 0, 0, Choice::Retry},   {"r", 0, 0, Choice::Retry},
      {"R", 0, 0, Choice::Retry},    {"xq r", 0, 0, Choice::Retry},  // other keys wait
      {"a", 0, 0, Choice::Abort},    {"A", 0, 0, Choice::Abort},
      {"\x1b", 0, 0, Choice::Abort}, {"-", 0, 0, Choice::Abort},
      {"", 220, 200, Choice::Retry}, {"", 305, 214, Choice::Retry},  // corners count
      {"", 335, 207, Choice::Abort}, {"", 420, 214, Choice::Abort},
      {"", 215, 132, Choice::Abort},  // the close box
  };
  const auto before = test::Planes(machine);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys.empty() ? "click " + std::to_string(c.x) + "," + std::to_string(c.y)
                                : c.keys);
    const auto choice = Run(5, [&] {
      if (c.keys.empty()) {
        machine.mouse.SetPosition(c.x, c.y);
        machine.mouse.SetButtons(1);
      }
      PushText(c.keys);
    });
    EXPECT_EQ(choice, c.choice);
    EXPECT_FALSE(machine.mouse.PointerVisible());  // the caller shows it again
    EXPECT_EQ(test::Planes(machine), before);      // the screen beneath is back
  }
  // Alt-X: 0, then its scan code 45.
  EXPECT_EQ(Run(5, [&] { Push(ExtendedKey(45)); }), Choice::Abort);
}

// The texts of codes 16 and 155 are wider than the window: they wrap at a blank onto
// a second line, and nothing is drawn beyond the window's inner frame.
TEST_F(IoErrorDialogTest, LongTextsWrapInsideTheWindow) {
  struct Case {
    int16_t code;
    std::string line1, line2;
  };
  for (const Case& c : {Case{155, "Bad drive request", "structure lenght"},
                        Case{16, "Cannot remove current", "directory"}}) {
    SCOPED_TRACE(c.code);
    Run(c.code, [&] {
      Video video;
      Graphics g(video);
      g.initgraph(Graphics::kVga, 1);
      g.setfillstyle(1, 15);
      g.bar(206, 150, 434, 198);
      g.setcolor(0);
      g.settextstyle(10, 0, 10);
      g.outtextxy(220, 158, "Error #" + std::to_string(c.code));
      g.outtextxy(220, 172, c.line1);
      g.outtextxy(220, 182, c.line2);
      int differing = 0;
      for (int y = 150; y <= 198; ++y)
        for (int x = 206; x <= 434; ++x) differing += Pixel(x, y) != video.Pixel(0, x, y);
      EXPECT_EQ(differing, 0);
      Push(CharKey(13));
    });
  }
}

}  // namespace
}  // namespace krox
