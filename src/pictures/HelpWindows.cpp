// SPDX-License-Identifier: GPL-2.0-or-later
// The help menu's two windows: the rules of the game, and the program's name,
// version and credits with a small wire-mesh picture. Both are drawn over the top-ten
// panel without saving it; closing one repaints the top ten.
#include <array>
#include <cmath>
#include <numbers>

#include "game/Program.h"

namespace krox {

namespace {

// The window, its close box and its OK button (the face is what PressButton animates).
constexpr int kX1 = 327, kY1 = 68, kX2 = 630, kY2 = 340;
constexpr int kBoxX1 = 333, kBoxY1 = 74, kBoxX2 = 353, kBoxY2 = 92;
constexpr int kOkX1 = 343, kOkY1 = 300, kOkX2 = 614, kOkY2 = 320;
constexpr int kTextX = 343;

constexpr int kBlack = 0, kCyan = 3, kLightGrey = 7, kLightBlue = 9, kLightRed = 12, kWhite = 15;
constexpr int kSmallFont = 2, kScriptFont = 5, kHorizontal = 0;
constexpr uint8_t kNoKey = 255, kEnter = 13, kEscape = 27;
// "-" and the scan code of Alt-X share this code.
constexpr uint8_t kMinusOrAltX = 45;

// W1: the window, permanent (nothing saved beneath); leaves colour 15, solid fill
// in 15 and the small font.
void DrawHelpWindow(Program& p, const std::string& title) {
  p.window.InitDialog(kX1, kY1, kX2, kY2, title, kWhite, kWhite, kLightGrey, kCyan, kLightGrey);
  p.window.Draw();
}

// W2: the close box, which Window::Draw does not draw for a permanent window.
void DrawCloseBox(Program& p) {
  p.setfillstyle(1, kWhite);
  p.bar(kBoxX1, kBoxY1, kBoxX2, kBoxY2);
  p.setcolor(kLightGrey);
  p.line(337, 85, 350, 85);
  p.putpixel(350, 84, kLightGrey);
  p.putpixel(350, 83, kLightGrey);
  p.setcolor(kBlack);
  p.rectangle(336, 82, 349, 84);
  p.line(354, 74, 354, 92);
}

void WaitForNoButton(Program& p) {
  while (p.MouseButtons() != 0) {
  }
}

// W3: the OK button, then wait for Enter, Escape, "-" or Alt-X, or a left click on
// the button or the close box; each of them shows the button's press.
void WaitForOk(Program& p) {
  uint8_t key = kNoKey;
  WaitForNoButton(p);  // the click that chose the menu item does not close the window
  p.DrawButton(kOkX1, kOkY1, kOkX2, kOkY2, p.Texts.okButton, true);
  for (;;) {
    if (p.KeyPressed()) key = p.ReadKey();
    if (key == kEnter || key == kEscape || key == kMinusOrAltX) break;
    if (p.MouseButtons() == 1 &&
        (p.MouseIn(kOkX1, kOkY1, kOkX2, kOkY2) || p.MouseIn(kBoxX1, kBoxY1, kBoxX2, kBoxY2)))
      break;
  }
  p.PressButton(kOkX1 + 1, kOkY1 + 1, kOkX2 - 1, kOkY2 - 1);
}

// The surface z = sin²(a) + sin(a) cos(b), a and b in degrees, seen obliquely, dot by
// dot: every tenth value of a a dense line along b, the others eleven dots each that
// line up into lines along a. It grows from the right, a = 402 first.
void DrawWireMesh(Program& p) {
  constexpr double kRadians = std::numbers::pi / 180;
  int phase = 8;
  for (int a = 402; a >= 2; a -= 2) {
    phase = phase == 10 ? 1 : phase + 1;
    const double s = std::sin(a * kRadians);
    int b = 211;
    for (;;) {
      const int t = static_cast<int>(100 * (std::cos(b * kRadians) * s + s * s));
      p.putpixel((a + b) / 3 + 400, (350 - b / 2 - t) / 3 + 170, kLightBlue);
      b -= phase == 9 ? 1 : 20;
      if (b < 1) b = 1;
      if (b == 1) break;
      --b;
    }
  }
}

}  // namespace

void Program::RulesWindow() {
  MouseHide();
  DrawHelpWindow(*this, Texts.rulesTitle);
  DrawCloseBox(*this);
  setcolor(kBlack);
  for (size_t line = 0; line < Texts.rules.size(); ++line)
    outtextxy(kTextX, 102 + 12 * static_cast<int>(line), Texts.rules[line]);
  setcolor(kLightRed);
  settextstyle(kScriptFont, kHorizontal, 3);
  outtextxy(490, 250, Texts.haveFun);
  MouseShow();
  WaitForOk(*this);
  MouseHide();
  WaitForNoButton(*this);
  DrawTopTen();
  MouseShow();
}

void Program::InfoWindow() {
  DrawHelpWindow(*this, Texts.infoTitle);
  MouseHide();
  DrawCloseBox(*this);
  setcolor(kBlack);
  settextstyle(kSmallFont, kHorizontal, 5);
  outtextxy(kTextX, 107, Texts.infoName);
  outtextxy(kTextX, 119, Texts.infoVersion);
  outtextxy(338, 131, Texts.creditAbove);
  DrawRule(kTextX, 614, 158, kLightRed);
  setcolor(kBlack);
  for (size_t i = 0; i < Texts.creditsBelow.size(); ++i)
    outtextxy(kTextX, 162 + 12 * static_cast<int>(i), Texts.creditsBelow[i]);
  DrawWireMesh(*this);
  MouseShow();
  WaitForOk(*this);
  WaitForNoButton(*this);
  MouseHide();
  DrawTopTen();
  MouseShow();
}

}  // namespace krox
