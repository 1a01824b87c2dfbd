// The BGI flood fill: the 4-connected area around a seed, bounded by a border
// colour, painted with the fill style.
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/Graphics.h"

namespace krox {

// Scan-line fill with an explicit stack. Every pixel is taken at most once (the
// bitmap of taken pixels), so the fill ends even when its colour is the area's own
// colour or the border colour, and the stack never holds more than one entry per pixel.
void Graphics::floodfill(int x, int y, int border) {
  if (x < 0 || x > kMaxX || y < 0 || y > kMaxY) return;
  const auto edge = static_cast<uint8_t>(border & 15);
  if (getpixel(x, y) == edge) return;
  const uint8_t paint = FillPaint();
  constexpr int kWidth = Video::kWidth, kHeight = Video::kHeight;
  fillTaken_.resize(kWidth * kHeight / 64);
  auto taken = [&](int px, int py) {
    const int i = py * kWidth + px;
    return (fillTaken_[i >> 6] >> (i & 63)) & 1;
  };
  auto mark = [&](int x1, int x2, int py, bool on) {
    for (int i = py * kWidth + x1; i <= py * kWidth + x2; ++i) {
      const uint64_t bit = uint64_t{1} << (i & 63);
      fillTaken_[i >> 6] = on ? fillTaken_[i >> 6] | bit : fillTaken_[i >> 6] & ~bit;
    }
  };
  auto open = [&](int px, int py) { return !taken(px, py) && getpixel(px, py) != edge; };
  struct Span {
    int16_t y, left, right;
  };
  std::vector<Span> spans;  // the pixels taken, cleared again at the end
  std::vector<std::pair<int16_t, int16_t>> stack;
  stack.emplace_back(static_cast<int16_t>(x), static_cast<int16_t>(y));
  while (!stack.empty()) {
    const auto [sx, sy] = stack.back();
    stack.pop_back();
    if (!open(sx, sy)) continue;
    int left = sx, right = sx;
    while (left > 0 && open(left - 1, sy)) --left;
    while (right < kMaxX && open(right + 1, sy)) ++right;
    mark(left, right, sy, true);
    spans.push_back({sy, static_cast<int16_t>(left), static_cast<int16_t>(right)});
    HorizontalLine(left, right, sy, paint);
    // One seed for each run of open pixels in the rows above and below the span.
    for (const int ny : {sy - 1, sy + 1}) {
      if (ny < 0 || ny >= kHeight) continue;
      for (int i = left; i <= right; ++i) {
        if (!open(i, ny)) continue;
        stack.emplace_back(static_cast<int16_t>(i), static_cast<int16_t>(ny));
        while (i < right && open(i + 1, ny)) ++i;
      }
    }
  }
  for (const Span& s : spans) mark(s.left, s.right, s.y, false);
}

}  // namespace krox
