// The BGI flood fill: the 4-connected area around a seed, bounded by a border
// colour, painted with the fill style.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/Graphics.h"

namespace krox {

namespace {

constexpr int kLineBytes = Video::kBytesPerLine;

// The rows of the active page as the fill sees them: which pixels are open (not the
// border colour, not taken yet), eight at a time, a byte as in a plane (bit 7 the
// leftmost pixel).
class FillArea {
 public:
  FillArea(const Video& video, int page, uint8_t edge, std::vector<uint8_t>& taken)
      : taken_(taken) {
    const unsigned offset = Video::kPageOffset[page & 1];
    for (int p = 0; p < 4; ++p) {
      planes_[p] = video.Plane(p) + offset;
      // A plane byte XORed with this is all ones where the plane's bit equals the edge's.
      flip_[p] = (edge >> p & 1) ? 0x00 : 0xFF;
    }
  }

  uint8_t OpenByte(int y, int b) const {
    const int at = y * kLineBytes + b;
    uint8_t edge = 0xFF;
    for (int p = 0; p < 4; ++p) edge &= planes_[p][at] ^ flip_[p];
    return static_cast<uint8_t>(~edge & ~taken_[at]);
  }
  bool Open(int x, int y) const { return OpenByte(y, x >> 3) >> (7 - (x & 7)) & 1; }

  // The open run through the open pixel (x, y): its first and last pixel.
  int RunStart(int x, int y) const {
    for (;;) {
      const int bit = x & 7;
      // Bits left of x shifted down to the bottom, x itself in bit 0.
      const auto m = static_cast<uint8_t>(OpenByte(y, x >> 3) >> (7 - bit));
      const int ones = std::countr_one(m);
      if (ones <= bit || x - bit == 0) return x - std::min(ones, bit + 1) + 1;
      x -= bit + 1;  // the whole rest of the byte is open: on into the byte before
    }
  }
  int RunEnd(int x, int y) const {
    for (;;) {
      const int bit = x & 7;
      const auto m = static_cast<uint8_t>(OpenByte(y, x >> 3) << bit);
      const int ones = std::countl_one(m);
      if (ones < 8 - bit || x - bit + 8 > Graphics::kMaxX) return x + std::min(ones, 8 - bit) - 1;
      x += 8 - bit;
    }
  }
  // The first open pixel in x..last of row y, or -1.
  int NextOpen(int x, int last, int y) const {
    while (x <= last) {
      const auto m = static_cast<uint8_t>(OpenByte(y, x >> 3) & (0xFF >> (x & 7)));
      if (m) {
        const int found = (x & ~7) + std::countl_zero(m);
        return found <= last ? found : -1;
      }
      x = (x & ~7) + 8;
    }
    return -1;
  }

  void Mark(int y, int left, int right, bool on) {
    for (int b = left >> 3; b <= right >> 3; ++b) {
      uint8_t bits = 0xFF;
      if (b == left >> 3) bits &= static_cast<uint8_t>(0xFF >> (left & 7));
      if (b == right >> 3) bits &= static_cast<uint8_t>(0xFF << (7 - (right & 7)));
      uint8_t& t = taken_[y * kLineBytes + b];
      t = on ? static_cast<uint8_t>(t | bits) : static_cast<uint8_t>(t & ~bits);
    }
  }

 private:
  const uint8_t* planes_[4];
  uint8_t flip_[4];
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
  fillTaken_.resize(Video::kPageBytes);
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
