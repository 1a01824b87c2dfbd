// SPDX-License-Identifier: GPL-2.0-or-later
// The BGI flood fill: the 4-connected area around a seed, bounded by a border
// colour, painted with the fill style.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/Graphics.h"
#include "platform/PlaneWords.h"

namespace krox {

namespace {

constexpr int kLineBytes = Video::kBytesPerLine;

// The rows of the active page as the fill sees them: which pixels are open (not the
// border colour, not taken yet). Painting never opens or closes a pixel that is not
// taken, so the planes are read as they stand at every step.
class FillArea {
 public:
  // The bitmap of taken pixels has this many bytes beyond the page, so that a word
  // can be loaded at any byte of it.
  static constexpr int kTakenPadding = 8;

  FillArea(const Video& video, int page, uint8_t edge, std::vector<uint8_t>& taken)
      : taken_(taken) {
    const unsigned offset = Video::kPageOffset[page & 1];
    for (int p = 0; p < 4; ++p) {
      planes_[p] = video.Plane(p) + offset;
      // Plane bytes XORed with this are all ones where the plane's bit equals the edge's.
      flip_[p] = (edge >> p & 1) ? 0 : ~0ull;
    }
  }

  // Bytes b..b+7 of row y as open pixels, in pixel order (the leftmost pixel of byte b
  // in bit 63); bytes past the row's end are closed.
  uint64_t OpenWord(int y, int b) const {
    using namespace plane_words;
    const int at = y * kLineBytes + b;
    uint64_t edge = ~0ull;
    for (int p = 0; p < 4; ++p) edge &= Load(planes_[p] + at) ^ flip_[p];
    uint64_t open = ~edge & ~Load(taken_.data() + at);
    if (b > kLineBytes - 8) open &= (1ull << (8 * (kLineBytes - b))) - 1;
    return InPixelOrder(open);
  }
  bool Open(int x, int y) const { return OpenWord(y, x >> 3) >> (63 - (x & 7)) & 1; }

  // The open run through the open pixel (x, y): its first and last pixel.
  int RunStart(int x, int y) const {
    for (;;) {
      // The word whose last byte holds x, or the row's first word.
      const int from = std::max((x >> 3) - 7, 0);
      const int at = x - 8 * from;  // x's bit, counted from the top
      // Pixels left of x shifted down to the bottom, x itself in bit 0.
      const uint64_t m = OpenWord(y, from) >> (63 - at);
      const int ones = std::countr_one(m);
      if (ones <= at || from == 0) return x - ones + 1;
      x -= at + 1;  // the whole word up to x is open: on into the word before
    }
  }
  int RunEnd(int x, int y) const {
    for (;;) {
      const int at = x & 7;
      const int ones = std::countl_one(OpenWord(y, x >> 3) << at);
      // The pixels past the row's end are closed, so a run ends inside the row.
      if (ones < 64 - at) return x + ones - 1;
      x += 64 - at;
    }
  }
  // The first open pixel in x..last of row y, or -1.
  int NextOpen(int x, int last, int y) const {
    while (x <= last) {
      const uint64_t m = OpenWord(y, x >> 3) & (~0ull >> (x & 7));
      if (m) {
        const int found = (x & ~7) + std::countl_zero(m);
        return found <= last ? found : -1;
      }
      x = (x & ~7) + 64;
    }
    return -1;
  }

  void Mark(int y, int left, int right, bool on) {
    using namespace plane_words;
    const int first = left >> 3, last = right >> 3;
    for (int b = first; b <= last; b += 8) {
      const int n = std::min(last - b + 1, 8);
      const uint64_t bits =
          SpanMask(n, b == first ? static_cast<uint8_t>(0xFF >> (left & 7)) : 0xFF,
                   b + n - 1 == last ? static_cast<uint8_t>(0xFF << (7 - (right & 7))) : 0xFF);
      uint8_t* at = taken_.data() + y * kLineBytes + b;
      Store(at, on ? Load(at) | bits : Load(at) & ~bits);
    }
  }

 private:
  const uint8_t* planes_[4];
  uint64_t flip_[4];
  std::vector<uint8_t>& taken_;
};

}  // namespace

// Scan-line fill with an explicit stack. Every pixel is taken at most once (the
// bitmap of taken pixels), so the fill ends even when its colour is the area's own
// colour or the border colour, and the stack never holds more than one entry per pixel.
void Graphics::floodfill(int x, int y, int border) {
  if (x < 0 || x > kMaxX || y < 0 || y > kMaxY) return;
  const auto edge = static_cast<uint8_t>(border & 15);
  if (getpixel(x, y) == edge) return;
  const uint8_t paint = FillPaint();
  fillTaken_.resize(Video::kPageBytes + FillArea::kTakenPadding);
  FillArea area(video_, activePage_, edge, fillTaken_);
  std::vector<FillRun>& spans = fillRuns_;  // the pixels taken, cleared again at the end
  std::vector<std::pair<int16_t, int16_t>>& stack = fillSeeds_;
  spans.clear();
  stack.clear();
  stack.emplace_back(static_cast<int16_t>(x), static_cast<int16_t>(y));
  while (!stack.empty()) {
    const auto [sx, sy] = stack.back();
    stack.pop_back();
    if (!area.Open(sx, sy)) continue;
    const int left = area.RunStart(sx, sy), right = area.RunEnd(sx, sy);
    area.Mark(sy, left, right, true);
    spans.push_back({sy, static_cast<int16_t>(left), static_cast<int16_t>(right)});
    HorizontalLine(left, right, sy, paint);
    // One seed for each run of open pixels in the rows above and below the span.
    for (const int ny : {sy - 1, sy + 1}) {
      if (ny < 0 || ny > kMaxY) continue;
      for (int i = area.NextOpen(left, right, ny); i >= 0; i = area.NextOpen(i + 1, right, ny)) {
        stack.emplace_back(static_cast<int16_t>(i), static_cast<int16_t>(ny));
        i = std::min(area.RunEnd(i, ny), right);
      }
    }
  }
  for (const FillRun& s : spans) area.Mark(s.y, s.left, s.right, false);
}

}  // namespace krox
