// SPDX-License-Identifier: GPL-2.0-or-later
// The menu bar's pull-down menus: the hit test of the titles on the bar and the
// modal menu that is browsed with keys and mouse and returns the chosen item.
#include <algorithm>

#include "game/Program.h"

namespace krox {

namespace {
constexpr int kSmallFont = 2, kSmallFontSize = 5, kBitmapFont = 0, kHorizontal = 0;
constexpr int kEmptyFill = 0, kSolidFill = 1;
constexpr int kBlack = 0, kWhite = 15;
constexpr uint8_t kNoKey = 255;
constexpr uint8_t kEsc = 27, kEnter = 13, kDown = 80, kUp = 72, kHome = 71, kEnd = 79, kRight = 77,
                  kLeft = 75;
constexpr int kMaxMenus = 5, kMaxItems = 10;

int MenuCountOf(const Window& bar) { return std::clamp<int>(bar.MenuCount, 1, kMaxMenus); }

// Items of menu m; a table that claims none or more than ten gets a safe count.
int ItemCountOf(const Window& bar, int m) {
  return std::clamp<int>(bar.ItemCounts[m - 1], 1, kMaxItems);
}

const std::string& TitleOf(const Window& bar, int m) { return bar.Menus[m - 1][0]; }

// Left edge of menu m's pull-down: each earlier title adds 4 px a character and 55.
// For "Datei", "Optionen", "Hilfe": 1, 76, 163.
int PopupX(const Window& bar, int m) {
  int x = 1;
  for (int k = 2; k <= m; ++k) x += 4 * static_cast<int>(TitleOf(bar, k - 1).size()) + 55;
  return x;
}

int PullDownBottom(int n) { return 12 * n + 39; }

// Which menu's title range on the bar holds x, 0 if none. A pointer exactly on
// MenuHitX[k] (k >= 2) belongs to menu k; one on MenuHitX[1] already to menu 2.
uint8_t BarHit(const Program& p, const Window& bar, int pointerX) {
  const auto x = static_cast<uint16_t>(pointerX);
  if (x < p.MenuHitX[1]) return 1;
  for (int k = 2; k <= kMaxMenus; ++k) {
    if (p.MenuHitX[k - 1] <= x && x <= p.MenuHitX[k] && bar.MenuCount >= k) {
      return static_cast<uint8_t>(k);
    }
  }
  return 0;
}
}  // namespace

uint8_t Program::MenuBarClick(Window& bar) {
  if (!MouseIn(0, 18, 640, 35)) return 0;
  return BarHit(*this, bar, MouseX());
}

namespace {

// One open pull-down and its drawing; the screen beneath is kept in the menu bar
// window's SaveSize and SaveBuffer.
class PullDown {
 public:
  PullDown(Program& p, Window& bar) : p_(p), bar_(bar) {}

  void Open(int m) {
    m_ = m;
    x_ = PopupX(bar_, m);
    n_ = ItemCountOf(bar_, m);
    DrawTitle(true);

    const unsigned size = p_.imagesize(x_, 36, x_ + 179, PullDownBottom(n_));
    bar_.SaveBuffer.assign(size, 0);
    bar_.SaveSize = static_cast<uint16_t>(std::min(size, 0xFFFFu));
    p_.getimage(x_, 36, x_ + 179, PullDownBottom(n_), bar_.SaveBuffer);

    p_.setfillstyle(kSolidFill, kWhite);
    p_.bar(x_, 36, x_ + 179, PullDownBottom(n_));
    p_.setcolor(kBlack);
    // The outline stands one row higher than the filled area.
    p_.rectangle(x_, 35, x_ + 179, PullDownBottom(n_));
    p_.settextstyle(kBitmapFont, kHorizontal, 1);
    for (int i = 1; i <= n_; ++i) p_.outtextxy(x_ + 9, 12 * i + 28, Item(i));
    DrawItem(1, true);
  }

  void Close() {
    DrawTitle(false);
    if (!bar_.SaveBuffer.empty()) p_.putimage(x_, 36, bar_.SaveBuffer, 0);
    std::vector<uint8_t>{}.swap(bar_.SaveBuffer);
    bar_.SaveSize = 0;
  }

  // Item i plain (solid white box, black text) or highlighted (pattern 0, which
  // fills black, white text). Only items of the menu are drawn.
  void DrawItem(int i, bool highlighted) {
    if (i < 1 || i > n_) return;
    p_.setfillstyle(highlighted ? kEmptyFill : kSolidFill, kWhite);
    p_.bar(x_ + 2, 12 * i + 25, x_ + 177, 12 * i + 37);
    p_.setcolor(highlighted ? kWhite : kBlack);
    p_.settextstyle(kBitmapFont, kHorizontal, 1);
    p_.outtextxy(x_ + 9, 12 * i + 28, Item(i));
  }

  bool PointerInside() { return p_.MouseIn(x_, 36, x_ + 179, PullDownBottom(n_)); }
  int ItemCount() const { return n_; }

 private:
  const std::string& Item(int i) const { return bar_.Menus[m_ - 1][i]; }

  // The title at its pull-down-based place, which lies a few pixels right of where
  // DrawMenuBar wrote it: an opened title stays moved, as it always did.
  void DrawTitle(bool highlighted) {
    const int len = static_cast<int>(TitleOf(bar_, m_).size());
    p_.setfillstyle(highlighted ? kEmptyFill : kSolidFill, bar_.BarColour);
    p_.bar(x_ + 10, 18, x_ + 7 * len + 30, highlighted ? 35 : 34);
    p_.settextstyle(kSmallFont, kHorizontal, kSmallFontSize);
    p_.setcolor(highlighted ? kWhite : kBlack);
    p_.outtextxy(x_ + 20, 18, TitleOf(bar_, m_));
  }

  Program& p_;
  Window& bar_;
  int m_ = 1, x_ = 1, n_ = 1;
};

}  // namespace

uint8_t Program::RunMenu(Window& bar, uint8_t& menuNo) {
  const int menuCount = MenuCountOf(bar);
  if (menuNo < 1 || menuNo > menuCount) return 0;

  PullDown pullDown(*this, bar);
  int m = menuNo, newMenu = m;
  MouseHide();
  pullDown.Open(m);
  MouseShow();
  int item = 1, shown = 1;
  uint8_t key = kNoKey;
  bool done = false;

  while (!done) {
    // One byte a pass: an extended key gives 0 now and its scan code next pass.
    // Without a new key the last one stays in force.
    if (KeyPressed()) key = ReadKey();
    const int n = pullDown.ItemCount();

    if (key == kEsc ||
        (MouseButtons() == 1 && !pullDown.PointerInside() && !MouseIn(0, 18, 640, 35))) {
      done = true;
      newMenu = 0;
      item = 0;
      shown = 0;
    }

    // Bytes, not keys: "P", "H", "G", "O", "M" and "K" act like the arrows, Home and
    // End whose scan codes they equal.
    switch (key) {
      case kDown: item = item < n ? item + 1 : 1; break;
      case kUp: item = item > 1 ? item - 1 : n; break;
      case kHome: item = 1; break;
      case kEnd: item = n; break;
      case kEnter: done = true; break;
      case kRight: newMenu = newMenu < menuCount ? newMenu + 1 : 1; break;
      case kLeft: newMenu = newMenu > 1 ? newMenu - 1 : menuCount; break;
      default: break;
    }

    if (MouseButtons() == 1) {
      // The item is taken when the button goes down; the five rows under the last
      // item's box still count as the last item.
      if (pullDown.PointerInside()) {
        item = std::min((MouseY() - 35) / 12 + 1, n);
        done = true;
      }
      // Holding the button and sliding along the bar opens menu after menu.
      const uint8_t hit = MouseIn(0, 18, 640, 35) ? BarHit(*this, bar, MouseX()) : 0;
      newMenu = hit != 0 ? hit : m;
    }

    if (item != shown) {
      MouseHide();
      pullDown.DrawItem(shown, false);
      pullDown.DrawItem(item, true);
      shown = item;
      key = kNoKey;
      MouseShow();
    }

    if (newMenu != m && !done) {
      MouseHide();
      pullDown.Close();
      m = newMenu;
      pullDown.Open(m);
      item = 1;
      shown = 1;
      key = kNoKey;
      MouseShow();
    }
  }

  MouseHide();
  pullDown.Close();
  MouseShow();
  menuNo = static_cast<uint8_t>(newMenu);
  return static_cast<uint8_t>(item);
}

}  // namespace krox
