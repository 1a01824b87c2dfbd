// SPDX-License-Identifier: GPL-2.0-or-later
// Push buttons: drawing one, the feedback of a press (pushed-in look, FM click,
// wait for the mouse button's release), and the non-blocking key read of dialogs.
#include "game/Program.h"

namespace krox {

namespace {
constexpr int kBlack = 0, kLightGrey = 7, kWhite = 15;
constexpr int kBitmapFont = 0, kHorizontal = 0;
}  // namespace

void Program::DrawButton(int x1, int y1, int x2, int y2, std::string_view label, bool isDefault) {
  setcolor(kBlack);
  // The corners take the colour that lay under the top-left corner before drawing.
  const int under = getpixel(x1, y1);
  rectangle(x1, y1, x2, y2);
  if (isDefault) rectangle(x1 + 1, y1 + 1, x2 - 1, y2 - 1);
  putpixel(x1, y1, under);
  putpixel(x1, y2, under);
  putpixel(x2, y1, under);
  putpixel(x2, y2, under);
  if (isDefault) {
    ++x1;
    ++y1;
    --x2;
    --y2;
  }

  setcolor(kLightGrey);
  line(x1 + 1, y2 - 1, x2 - 1, y2 - 1);
  line(x1 + 2, y2 - 2, x2 - 1, y2 - 2);
  line(x2 - 1, y2 - 1, x2 - 1, y1 + 2);
  line(x2 - 2, y2 - 1, x2 - 2, y1 + 2);

  // Half-widths 3, 7, 15, 14, 22, 21 ... for lengths 1, 2, 3, 4 ...: the original's
  // uneven approximation of 4 px a character, kept so labels sit where they did.
  const int len = static_cast<int>(label.size());
  int half = 7 * (len / 2);
  if (len % 2 == 1) half += 8;
  if (len == 1) half -= 5;
  setcolor(kBlack);
  settextstyle(kBitmapFont, kHorizontal, 1);
  outtextxy(x1 + (x2 - x1) / 2 - half, y1 + (y2 - y1) / 2 - 4, label);
}

void Program::PressButton(int x1, int y1, int x2, int y2) {
  // Pushed in: the raised shadow erased, a one-pixel shadow top and left.
  setcolor(kWhite);
  MouseHide();
  line(x1 + 1, y2 - 1, x2 - 1, y2 - 1);
  line(x1 + 2, y2 - 2, x2 - 2, y2 - 2);
  line(x2 - 1, y2 - 2, x2 - 1, y1 + 1);
  line(x2 - 2, y2 - 2, x2 - 2, y1 + 2);
  setcolor(kLightGrey);
  line(x1 + 1, y1 + 1, x2 - 1, y1 + 1);
  line(x1 + 1, y1 + 2, x1 + 1, y2 - 1);

  if (SoundMode == kSoundFm) fm.FmNoteOn(1, 55, 255);
  MouseShow();
  Delay(77);
  while (MouseButtons() != 0) {
  }

  setcolor(kWhite);
  MouseHide();
  line(x1 + 1, y1 + 1, x2 - 1, y1 + 1);
  line(x1 + 1, y1 + 2, x1 + 1, y2 - 1);
  // Raised again with the erasing lines, which differ slightly from the shadow
  // DrawButton drew (second line one pixel shorter, uprights one pixel higher): a
  // pressed button keeps this look, as it always did.
  setcolor(kLightGrey);
  line(x1 + 1, y2 - 1, x2 - 1, y2 - 1);
  line(x1 + 2, y2 - 2, x2 - 2, y2 - 2);
  line(x2 - 1, y2 - 2, x2 - 1, y1 + 1);
  line(x2 - 2, y2 - 2, x2 - 2, y1 + 2);
  MouseShow();
}

uint8_t Program::PollKey() { return KeyPressed() ? ReadKey() : 0; }

}  // namespace krox
