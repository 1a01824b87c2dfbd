// The BGI flood fill: the 4-connected area around a seed, bounded by a border
// colour, painted with the fill style.
#include <utility>
#include <vector>

#include "platform/Graphics.h"

namespace krox {

// Scan-line fill with an explicit stack. Every pixel is taken at most once (the
// visited bitmap), so the fill ends even when its colour is the area's own colour
// or the border colour, and the stack never holds more than one entry per pixel.
void Graphics::floodfill(int x, int y, int border) {
  if (x < 0 || x > kMaxX || y < 0 || y > kMaxY) return;
  const auto edge = static_cast<uint8_t>(border & 15);
  if (getpixel(x, y) == edge) return;
  const uint8_t paint = FillPaint();
  constexpr int kWidth = Video::kWidth, kHeight = Video::kHeight;
  std::vector<bool> visited(kWidth * kHeight);
  auto open = [&](int px, int py) {
    return !visited[py * kWidth + px] && getpixel(px, py) != edge;
  };
  std::vector<std::pair<int16_t, int16_t>> stack;
  stack.emplace_back(static_cast<int16_t>(x), static_cast<int16_t>(y));
  while (!stack.empty()) {
    const auto [sx, sy] = stack.back();
    stack.pop_back();
    if (!open(sx, sy)) continue;
    int left = sx, right = sx;
    while (left > 0 && open(left - 1, sy)) --left;
    while (right < kMaxX && open(right + 1, sy)) ++right;
    for (int i = left; i <= right; ++i) visited[sy * kWidth + i] = true;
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
}

}  // namespace krox
