// SPDX-License-Identifier: GPL-2.0-or-later
// The window object: dialog windows that save the screen beneath and put it back,
// permanent windows, the menu bar frame; and the checkerboard and rule helpers.
#include "gui/Window.h"

#include <algorithm>
#include <new>

#include "game/Program.h"

namespace krox {

namespace {
constexpr int kSmallFont = 2, kSmallFontSize = 5, kHorizontal = 0;
constexpr int kSolidFill = 1;
constexpr int kBlack = 0;
// The last menu's click range reaches to the right end of the bar and beyond.
constexpr uint16_t kBeyondTheBar = 2000;
}  // namespace

void Window::InitDialog(int x1, int y1, int x2, int y2, std::string title, uint8_t clientColour,
                        uint8_t frameColour, uint8_t ditherColour1, uint8_t ditherColour2,
                        uint8_t accentColour) {
  X1 = static_cast<int16_t>(x1);
  Y1 = static_cast<int16_t>(y1);
  X2 = static_cast<int16_t>(x2);
  Y2 = static_cast<int16_t>(y2);
  Title = std::move(title);
  ClientColour = clientColour;
  FrameColour = frameColour;
  DitherColour1 = ditherColour1;
  DitherColour2 = ditherColour2;
  AccentColour = accentColour;
}

void Window::InitMenuBar(std::string barTitle, uint8_t desktopColour, uint8_t barColour,
                         uint8_t shadowColour, uint8_t ditherColour1, uint8_t ditherColour2,
                         uint8_t menuCount, const MenuTable& menus,
                         const std::array<uint8_t, 5>& itemCounts) {
  BarTitle = std::move(barTitle);
  DesktopColour = desktopColour;
  BarColour = barColour;
  ShadowColour = shadowColour;
  DitherColour1 = ditherColour1;
  DitherColour2 = ditherColour2;
  MenuCount = menuCount;
  Menus = menus;
  ItemCounts = itemCounts;
}

// Black outline, checkerboard border, inner line in FrameColour.
static void DrawFrame(Program& p, const Window& w) {
  p.setcolor(kBlack);
  p.rectangle(w.X1, w.Y1, w.X2, w.Y2);
  p.DrawDither(w.X1 + 1, w.Y1 + 1, w.X2 - 1, w.Y1 + 4, w.DitherColour1, w.DitherColour2);
  p.DrawDither(w.X1 + 1, w.Y1 + 4, w.X1 + 4, w.Y2 - 5, w.DitherColour1, w.DitherColour2);
  p.DrawDither(w.X2 - 4, w.Y1 + 4, w.X2 - 1, w.Y2 - 5, w.DitherColour1, w.DitherColour2);
  p.DrawDither(w.X1 + 1, w.Y2 - 5, w.X2 - 1, w.Y2 - 1, w.DitherColour1, w.DitherColour2);
  p.setcolor(w.FrameColour);
  p.rectangle(w.X1 + 5, w.Y1 + 5, w.X2 - 5, w.Y2 - 5);
}

// The title, centred (at about 7 px a character) in the part of the title bar right
// of the close box; permanent windows use the same place although they have none.
static void DrawTitle(Program& p, const Window& w) {
  const int len = static_cast<int>(w.Title.size());
  const int x = w.X1 + 16 + (w.X2 - w.X1 - 31) / 2 - 7 * (len / 2) + len % 2;
  p.settextstyle(kSmallFont, kHorizontal, kSmallFontSize);
  p.setcolor(w.FrameColour);
  p.outtextxy(x, w.Y1 + 6, w.Title);
}

// Leaves the fill style solid in ClientColour (the current colour stays FrameColour).
static void DrawClientArea(Program& p, const Window& w) {
  p.setfillstyle(kSolidFill, w.ClientColour);
  p.bar(w.X1 + 5, w.Y1 + 26, w.X2 - 5, w.Y2 - 5);
}

void Window::Open() {
  p_.MouseHide();
  // A save buffer the heap cannot supply (or a rectangle imagesize refuses) leaves
  // the window unsaved: it is drawn all the same and Close puts nothing back.
  std::vector<uint8_t>{}.swap(SaveBuffer);
  SaveSize = 0;
  const unsigned size = p_.imagesize(X1, Y1, X2, Y2);
  if (size > 0) {
    try {
      SaveBuffer.resize(size);
      SaveSize = static_cast<uint16_t>(std::min(size, 0xFFFFu));
      p_.getimage(X1, Y1, X2, Y2, SaveBuffer);
    } catch (const std::bad_alloc&) {
      std::vector<uint8_t>{}.swap(SaveBuffer);
      SaveSize = 0;
    }
  }

  DrawFrame(p_, *this);

  // Close box with its flat bar symbol.
  p_.setfillstyle(kSolidFill, FrameColour);
  p_.bar(X1 + 6, Y1 + 6, X1 + 26, Y1 + 24);
  p_.setcolor(kBlack);
  p_.rectangle(X1 + 9, Y1 + 14, X1 + 23, Y1 + 16);
  p_.line(X1 + 6, Y1 + 25, X2 - 6, Y1 + 25);
  p_.line(X1 + 27, Y1 + 6, X1 + 27, Y1 + 25);
  p_.setcolor(AccentColour);
  p_.line(X1 + 10, Y1 + 17, X1 + 24, Y1 + 17);
  p_.line(X1 + 24, Y1 + 17, X1 + 24, Y1 + 15);

  p_.DrawDither(X1 + 28, Y1 + 6, X2 - 6, Y1 + 24, DitherColour1, DitherColour2);
  DrawTitle(p_, *this);
  DrawClientArea(p_, *this);
  p_.MouseShow();
}

void Window::Draw() {
  p_.MouseHide();
  DrawFrame(p_, *this);
  p_.setcolor(kBlack);
  p_.line(X1 + 6, Y1 + 25, X2 - 6, Y1 + 25);
  p_.DrawDither(X1 + 6, Y1 + 6, X2 - 6, Y1 + 24, DitherColour1, DitherColour2);
  DrawTitle(p_, *this);
  DrawClientArea(p_, *this);
  p_.MouseShow();
}

void Window::Close() {
  // A window that is not open (or could not save) has nothing to put back.
  if (SaveBuffer.empty()) return;
  p_.MouseHide();
  p_.putimage(X1, Y1, SaveBuffer, 0);
  std::vector<uint8_t>{}.swap(SaveBuffer);
  SaveSize = 0;
  p_.MouseShow();
}

void Window::DrawMenuBar() {
  p_.MouseHide();

  // Control box with a flat bar symbol and its shadow.
  p_.setfillstyle(kSolidFill, BarColour);
  p_.bar(0, 0, 20, 16);
  p_.setcolor(kBlack);
  p_.rectangle(3, 6, 17, 8);
  p_.setcolor(ShadowColour);
  p_.line(4, 9, 18, 9);
  p_.line(18, 9, 18, 7);

  // Title strip. Column 21 and rows 17 and 35 stay as the cleared screen left them.
  p_.DrawDither(22, 0, p_.getmaxx(), 16, DitherColour1, DitherColour2);
  p_.setcolor(BarColour);
  p_.settextstyle(kSmallFont, kHorizontal, kSmallFontSize);
  p_.outtextxy(320 - 7 * (static_cast<int>(BarTitle.size()) / 2), 1, BarTitle);

  p_.setfillstyle(kSolidFill, DesktopColour);
  p_.bar(0, 36, p_.getmaxx(), p_.getmaxy());
  p_.setfillstyle(kSolidFill, BarColour);
  p_.bar(0, 18, p_.getmaxx(), 34);

  // Titles 35 px apart plus 7 px a character; each click range ends 16 px after its
  // title's gap begins.
  const int count = std::min<int>(MenuCount, 5);
  p_.setcolor(kBlack);
  int x = 20;
  for (int m = 1; m <= count; ++m) {
    const std::string& title = Menus[m - 1][0];
    p_.outtextxy(x, 18, title);
    x += 7 * static_cast<int>(title.size()) + 35;
    p_.MenuHitX[m] = static_cast<uint16_t>(x - 16);
  }
  // This includes the last menu in use, whose range thus reaches past the bar's end.
  for (int m = std::max(count, 1); m <= 5; ++m) p_.MenuHitX[m] = kBeyondTheBar;

  p_.MouseShow();
}

bool Window::CloseBoxHit() { return p_.MouseIn(X1 + 6, Y1 + 6, X1 + 26, Y1 + 24); }

bool Window::MenuBoxHit() { return p_.MouseIn(0, 0, 20, 16); }

void Program::DrawDither(int x1, int y1, int x2, int y2, int colourA, int colourB) {
  MouseHide();
  // Anchored to the screen, not to the rectangle, so adjacent areas join seamlessly.
  checkerbar(x1, y1, x2, y2, colourA, colourB);
  MouseShow();
}

void Program::DrawRule(int x1, int x2, int y, int colour) {
  setcolor(colour);
  line(x1 + 20, y - 1, x2 - 20, y - 1);
  line(x1, y, x2, y);
  line(x1 + 20, y + 1, x2 - 20, y + 1);
}

}  // namespace krox
