// SPDX-License-Identifier: GPL-2.0-or-later
// Text fields: the box sized to the text, and the two editors: length limit,
// accepted characters, umlaut folding, typed-ahead keys, Esc and the cursor mark.
#include "GuiTestSupport.h"

namespace krox::test {
namespace {

constexpr int kX = 100, kY = 200, kText = 14, kBack = 1;

class TextFieldTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    program.settextstyle(0, 0, 1);  // the 8 x 8 font: 8 px a character
  }
  // Keys that arrive once the editor runs (EditText drops what waits before).
  void TypeLater(std::vector<KeyStroke> keys) {
    timeline_.At(machine.NowUs() + 50000, [this, keys] {
      for (KeyStroke k : keys) machine.keyboard.Push(k);
    });
    machine.SetPacer(&timeline_, timeline_.First());
  }
  void TearDown() override { machine.SetPacer(nullptr); }
  bool AnyInk(int x1, int x2) const {
    for (int y = kY; y < kY + 8; ++y) {
      for (int x = x1; x <= x2; ++x) {
        if (Pixel(x, y) == kText) return true;
      }
    }
    return false;
  }
  bool AllBack(int x1, int x2, int y2) const {
    for (int y = kY; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) {
        if (Pixel(x, y) != kBack) return false;
      }
    }
    return true;
  }
  std::string EditFileName(std::string_view initial = "", int maxLen = 20) {
    return program.EditFileName(kX, kY, maxLen, kText, kBack, initial);
  }
  std::string EditText(std::string_view initial = "", int maxLen = 20) {
    return program.EditText(kX, kY, maxLen, kText, kBack, initial);
  }

  Timeline timeline_;
};

TEST_F(TextFieldTest, WriteFieldBoxIsOnePixelWiderAndAQuarterTaller) {
  program.WriteField(kX, kY, "Score", kText, kBack);
  EXPECT_EQ(Pixel(kX + 40, kY + 10), kBack);
  EXPECT_EQ(Pixel(kX + 41, kY), 0);
  EXPECT_EQ(Pixel(kX, kY + 11), 0);
  EXPECT_TRUE(AnyInk(kX, kX + 39));
  EXPECT_EQ(machine.graphics.textStyle().font, 0);  // the style is the caller's
}

TEST_F(TextFieldTest, MaxLenIsTestedBeforeAppending) {
  PushText("UV");
  Push(CharKey(13));
  EXPECT_EQ(EditFileName("ABCDEFGHIJKLMNOPQRST"), "ABCDEFGHIJKLMNOPQRSTU");
  TypeLater({CharKey('u'), CharKey('v'), CharKey(13)});
  EXPECT_EQ(EditText("abcdefghijklmnopqrst"), "abcdefghijklmnopqrstu");
}

TEST_F(TextFieldTest, FileNameIsUpperCasedAndFiltered) {
  const std::vector<uint8_t> typed = {'a', 132, 225, '-', '_',  '!', 9,
                                      '.', '*', '?', ':', '\\', 129};
  for (uint8_t c : typed) Push(CharKey(c));
  Push(CharKey(13));
  EXPECT_EQ(EditFileName(), Cp437("AÄß.*?:\\Ü"));
  PushText("z 09");
  Push(CharKey(13));
  EXPECT_EQ(EditFileName(), "Z 09");
}

TEST_F(TextFieldTest, TextKeepsCaseButFoldsUmlauts) {
  TypeLater({CharKey('a'), CharKey(132), CharKey('-'), CharKey('_'), CharKey(225), CharKey(148),
             CharKey(13)});
  EXPECT_EQ(EditText(), Cp437("aÄ-_ßÖ"));
}

TEST_F(TextFieldTest, TypedAheadKeysAreTakenByEditFileNameButDroppedByEditText) {
  PushText("ab");
  Push(CharKey(13));
  EXPECT_EQ(EditFileName(), "AB");

  PushText("xy");
  Push(ExtendedKey(72));  // the scan code still to come is dropped too
  TypeLater({CharKey('c'), CharKey(13)});
  EXPECT_EQ(EditText(), "c");
}

TEST_F(TextFieldTest, ExtendedKeysChangeNothing) {
  const std::vector<KeyStroke> keys = {ExtendedKey(75), ExtendedKey(72), FunctionKey(1),
                                       AltKey('X'),     ExtendedKey(83), CharKey(13)};
  for (KeyStroke k : keys) Push(k);
  EXPECT_EQ(EditFileName("AB"), "AB");
  // Alt-X's scan code 45 is "-", which EditText would take as a character.
  TypeLater(keys);
  EXPECT_EQ(EditText("ab"), "ab");
}

TEST_F(TextFieldTest, BackspaceRemovesTheLastCharacterAndNothingOnAnEmptyText) {
  for (KeyStroke k : {CharKey(8), CharKey(8), CharKey(8), CharKey('c'), CharKey(13)}) Push(k);
  EXPECT_EQ(EditFileName("AB"), "C");
  Push(CharKey(13));
  EXPECT_EQ(EditFileName(), "");
}

TEST_F(TextFieldTest, EscGivesEmptyButLeavesTheTextShownWithoutTheMark) {
  PushText("AB");
  Push(CharKey(27));
  EXPECT_EQ(EditFileName("X"), "");
  EXPECT_TRUE(AnyInk(kX, kX + 23));                    // "XAB"
  EXPECT_TRUE(AllBack(kX + 24, kX + 24 * 8, kY + 8));  // no mark, the rest blanked
}

TEST_F(TextFieldTest, CursorMarkFollowsTheTextWhileEditing) {
  bool checked = false;
  timeline_.At(machine.NowUs() + 50000, [&] {
    EXPECT_TRUE(AnyInk(kX + 16, kX + 23));  // character 179 right after "AB"
    machine.keyboard.Push(CharKey(13));
    checked = true;
  });
  machine.SetPacer(&timeline_, timeline_.First());
  EXPECT_EQ(EditText("AB"), "AB");
  EXPECT_TRUE(checked);
  EXPECT_FALSE(AnyInk(kX + 16, kX + 31));  // covered by two blanks
}

}  // namespace
}  // namespace krox::test
