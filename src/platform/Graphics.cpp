// SPDX-License-Identifier: GPL-2.0-or-later
// BGI modes and drawing primitives on the active page: lines, rectangles, circles,
// bars and 3-D bars, all clipped to the 640 x 350 screen.
#include "platform/Graphics.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace krox {

namespace {

// A coordinate pulled into [lo - 1, hi + 1]: still off the screen when it was, but
// small enough for the int-based span routines.
int Clamp(int64_t v, int lo, int hi) {
  return static_cast<int>(std::clamp<int64_t>(v, lo - 1, hi + 1));
}

// Walks a line along its major axis from a1 to a2 (a1 <= a2, |b2 - b1| <= a2 - a1),
// visiting only the major positions 0..majorMax. The minor coordinate is the exact
// one rounded to nearest, halves upwards, so that a line from either end gives the
// same pixels, and the walk can start anywhere without stepping through the
// off-screen part: b(a) = b1 + floor((2 (a - a1) (b2 - b1) + da) / (2 da)).
template <typename PlotFn>
void Walk(int64_t a1, int64_t b1, int64_t a2, int64_t b2, int64_t majorMax, PlotFn plot) {
  const int64_t from = std::max<int64_t>(a1, 0), to = std::min(a2, majorMax);
  if (from > to) return;
  const int64_t da = a2 - a1, db = b2 - b1;
  if (da == 0) {
    plot(a1, b1);
    return;
  }
  const int64_t den = 2 * da;
  int64_t q, rem;
  if (std::abs(from - a1) < (int64_t{1} << 30) && std::abs(db) < (int64_t{1} << 31)) {
    // Lines of screen size: the numerator fits in 64 bits.
    const int64_t num = 2 * (from - a1) * db + da;
    q = num / den;
    rem = num % den;
  } else {
    const __int128 num = static_cast<__int128>(2 * (from - a1)) * db + da;
    q = static_cast<int64_t>(num / den);
    rem = static_cast<int64_t>(num % den);
  }
  if (rem < 0) {
    rem += den;
    --q;
  }
  int64_t b = b1 + q;
  for (int64_t a = from;; ++a) {
    plot(a, b);
    if (a == to) break;
    rem += 2 * db;
    if (rem >= den) {
      rem -= den;
      ++b;
    } else if (rem < 0) {
      rem += den;
      --b;
    }
  }
}

// EGA pixels in 640 x 350 are taller than wide; the driver's aspect ratio for this
// mode is 7750 : 10000, so a circle's vertical radius is r * 7750 / 10000, rounded to
// nearest (radius 6 gives a 6 x 5 ring, radius 3 a 3 x 2 one).
int64_t VerticalRadius(int64_t r) { return (r * 7750 + 5000) / 10000; }

// Up to this radius the midpoint walk is cheap; beyond it the ellipse is drawn
// from the screen's columns and rows instead, so the cost stays bounded.
constexpr int64_t kMaxWalkedRadius = 4096;

}  // namespace

// --- driver and modes ---

void Graphics::detectgraph(int& driver, int& mode) const {
  driver = installedAdapter;
  mode = 1;
}

void Graphics::initgraph(int driver, int) {
  video_.adapter = driver == kEga ? Adapter::Ega : Adapter::Vga;
  video_.textMode = false;
  video_.ResetRegisters();
  video_.ResetColours();
  video_.ClearPage(0);
  video_.ClearPage(1);
  video_.visualPage = 0;
  activePage_ = 0;
  colour_ = 15;
  fillPattern_ = 1;
  fillColour_ = 15;
  textStyle_ = TextStyle{};
  justifyH_ = 0;  // left
  justifyV_ = 2;  // top
}

void Graphics::restorecrtmode() { video_.textMode = true; }

void Graphics::cleardevice() { video_.ClearPage(activePage_); }

void Graphics::setrgbpalette(int reg, int r, int g, int b) {
  if (video_.adapter != Adapter::Vga) return;
  video_.SetDacRegister(reg, static_cast<uint8_t>(r), static_cast<uint8_t>(g),
                        static_cast<uint8_t>(b));
}

// --- the clipped primitives ---

void Graphics::Plot(int64_t x, int64_t y, uint8_t colour) {
  if (x < 0 || x > kMaxX || y < 0 || y > kMaxY) return;
  video_.SetPixel(activePage_, static_cast<int>(x), static_cast<int>(y), colour);
}

void Graphics::Line(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint8_t colour) {
  if (y1 == y2) {
    if (y1 >= 0 && y1 <= kMaxY) {
      HorizontalLine(Clamp(std::min(x1, x2), 0, kMaxX), Clamp(std::max(x1, x2), 0, kMaxX),
                     static_cast<int>(y1), colour);
    }
    return;
  }
  const auto walk = [&](auto plot) {
    if (std::abs(x2 - x1) >= std::abs(y2 - y1)) {
      if (x1 > x2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
      }
      Walk(x1, y1, x2, y2, kMaxX, [&](int64_t x, int64_t y) { plot(x, y); });
    } else {
      if (y1 > y2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
      }
      Walk(y1, x1, y2, x2, kMaxY, [&](int64_t y, int64_t x) { plot(x, y); });
    }
  };
  // A line's pixels lie within the box of its end points: with both ends on the
  // screen (the usual case), no pixel needs clipping.
  const bool onScreen = std::min(x1, x2) >= 0 && std::max(x1, x2) <= kMaxX &&
                        std::min(y1, y2) >= 0 && std::max(y1, y2) <= kMaxY;
  if (onScreen) {
    walk([&](int64_t x, int64_t y) {
      video_.SetPixelOnScreen(activePage_, static_cast<int>(x), static_cast<int>(y), colour);
    });
  } else {
    walk([&](int64_t x, int64_t y) { Plot(x, y, colour); });
  }
}

void Graphics::Rectangle(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint8_t colour) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  Line(x1, y1, x2, y1, colour);
  Line(x1, y2, x2, y2, colour);
  Line(x1, y1, x1, y2, colour);
  Line(x2, y1, x2, y2, colour);
}

void Graphics::Bar(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint8_t colour) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  const int64_t top = std::max<int64_t>(y1, 0), bottom = std::min<int64_t>(y2, kMaxY);
  if (top > bottom) return;
  video_.FillBox(activePage_, static_cast<int>(top), static_cast<int>(bottom), Clamp(x1, 0, kMaxX),
                 Clamp(x2, 0, kMaxX), colour);
}

void Graphics::checkerbar(int x1, int y1, int x2, int y2, int even, int odd) {
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, kMaxX);
  y2 = std::min(y2, kMaxY);
  for (int y = y1; y <= y2; ++y) {
    // Bit 7 is the byte's first pixel, whose x is a multiple of 8: even with y.
    const uint8_t evenBits = (y & 1) == 0 ? 0xAA : 0x55;
    for (int b = x1 >> 3; b <= x2 >> 3; ++b) {
      uint8_t inside = 0xFF;
      if (b == x1 >> 3) inside &= static_cast<uint8_t>(0xFF >> (x1 & 7));
      if (b == x2 >> 3) inside &= static_cast<uint8_t>(0xFF << (7 - (x2 & 7)));
      video_.SetRowPixels(activePage_, 8 * b, y, inside & evenBits, static_cast<uint8_t>(even));
      video_.SetRowPixels(activePage_, 8 * b, y, inside & ~evenBits, static_cast<uint8_t>(odd));
    }
  }
}

// Midpoint ellipse: steps along x while the curve is flatter than 45 degrees, then
// along y, choosing each pixel by the sign of the ellipse equation at the midpoint
// (evaluated exactly, times 4). The ring is 8-connected, so a 4-connected fill
// seeded inside cannot leak out.
void Graphics::EllipseSmall(int64_t cx, int64_t cy, int64_t rx, int64_t ry) {
  const uint8_t c = static_cast<uint8_t>(colour_);
  auto plot4 = [&](int64_t x, int64_t y) {
    Plot(cx + x, cy + y, c);
    Plot(cx - x, cy + y, c);
    Plot(cx + x, cy - y, c);
    Plot(cx - x, cy - y, c);
  };
  const int64_t a2 = rx * rx, b2 = ry * ry;
  int64_t x = 0, y = ry;
  while (b2 * x < a2 * y) {
    plot4(x, y);
    const int64_t f = 4 * b2 * (x + 1) * (x + 1) + a2 * (2 * y - 1) * (2 * y - 1) - 4 * a2 * b2;
    ++x;
    if (f > 0) --y;
  }
  while (y >= 0) {
    plot4(x, y);
    const int64_t f = b2 * (2 * x + 1) * (2 * x + 1) + 4 * a2 * (y - 1) * (y - 1) - 4 * a2 * b2;
    --y;
    if (f < 0) ++x;
  }
}

// A huge ellipse: for each screen column in the flat part and each screen row in
// the steep part, the nearest pixel of the curve. Both parts run a pixel past the
// 45-degree point, so they overlap and leave no gap.
void Graphics::EllipseLarge(int64_t cx, int64_t cy, int64_t rx, int64_t ry) {
  const uint8_t c = static_cast<uint8_t>(colour_);
  const double a = static_cast<double>(rx), b = static_cast<double>(ry);
  const double s = std::sqrt(a * a + b * b);
  const double xEnd = std::ceil(a * a / s), yEnd = std::ceil(b * b / s);
  for (int64_t x = 0; x <= kMaxX; ++x) {
    const double dx = std::fabs(static_cast<double>(x - cx));
    if (dx > xEnd || dx > a) continue;
    const auto dy = static_cast<int64_t>(std::lround(b * std::sqrt(1.0 - (dx / a) * (dx / a))));
    Plot(x, cy + dy, c);
    Plot(x, cy - dy, c);
  }
  for (int64_t y = 0; y <= kMaxY; ++y) {
    const double dy = std::fabs(static_cast<double>(y - cy));
    if (dy > yEnd || dy > b) continue;
    const auto dx = static_cast<int64_t>(std::lround(a * std::sqrt(1.0 - (dy / b) * (dy / b))));
    Plot(cx + dx, y, c);
    Plot(cx - dx, y, c);
  }
}

// --- the BGI operations ---

void Graphics::line(int x1, int y1, int x2, int y2) {
  Line(x1, y1, x2, y2, static_cast<uint8_t>(colour_));
}

void Graphics::rectangle(int x1, int y1, int x2, int y2) {
  Rectangle(x1, y1, x2, y2, static_cast<uint8_t>(colour_));
}

void Graphics::circle(int x, int y, int radius) {
  if (radius < 0) return;
  const int64_t rx = radius, ry = VerticalRadius(radius);
  const int64_t cx = x, cy = y;
  if (cx + rx < 0 || cx - rx > kMaxX || cy + ry < 0 || cy - ry > kMaxY) return;
  if (rx <= kMaxWalkedRadius) {
    EllipseSmall(cx, cy, rx, ry);
  } else {
    EllipseLarge(cx, cy, rx, ry);
  }
}

void Graphics::bar(int x1, int y1, int x2, int y2) { Bar(x1, y1, x2, y2, FillPaint()); }

void Graphics::bar3d(int x1, int y1, int x2, int y2, int depth, int top) {
  // The corners may come in any order: the stones are drawn with the top below the bottom.
  const int64_t left = std::min(x1, x2), right = std::max(x1, x2);
  const int64_t upper = std::min(y1, y2), lower = std::max(y1, y2);
  const uint8_t c = static_cast<uint8_t>(colour_);
  Bar(left, upper, right, lower, FillPaint());
  Rectangle(left, upper, right, lower, c);
  // The depth edges rise three quarters of their width: a rise equal to the depth
  // would put the stones' and the figure's fill seeds on an edge.
  const int64_t across = depth, rise = across * 3 / 4;
  if (top != 0) {
    Line(left, upper, left + across, upper - rise, c);
    Line(left + across, upper - rise, right + across, upper - rise, c);
  }
  Line(right, upper, right + across, upper - rise, c);
  Line(right + across, upper - rise, right + across, lower - rise, c);
  Line(right, lower, right + across, lower - rise, c);
}

}  // namespace krox
