// SPDX-License-Identifier: GPL-2.0-or-later
// Speed of the drawing primitives the game leans on: single pixels (the star
// field), full-screen bars, flood fills, a board of 64 stones and the figure's sprite.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/Graphics.h"

namespace {

// Times `repeats` calls in each of 7 batches; prints min / median / max per call.
template <typename Fn>
void Measure(const char* what, int repeats, Fn fn) {
  constexpr int kBatches = 7;
  std::array<double, kBatches> perCall{};
  for (double& t : perCall) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < repeats; ++i) fn(i);
    const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
    t = took.count() / repeats;
  }
  std::sort(perCall.begin(), perCall.end());
  std::printf("%-28s us per call: min %10.3f  median %10.3f  max %10.3f\n", what, perCall.front(),
              perCall[kBatches / 2], perCall.back());
}

}  // namespace

int main() {
  auto video = std::make_unique<krox::Video>();
  krox::Graphics g(*video);
  g.initgraph(krox::Graphics::kVga, 1);
  unsigned sink = 0;
  Measure("putpixel + getpixel", 1000000, [&](int i) {
    const auto n = static_cast<unsigned>(i);
    const int x = static_cast<int>(n * 7919u % 640), y = static_cast<int>(n * 104729u % 350);
    sink += g.getpixel(x, y);
    g.putpixel(x, y, i & 15);
  });
  Measure("bar 640 x 350", 1000, [&](int i) {
    g.setfillstyle(1, i & 15);
    g.bar(0, 0, 639, 349);
  });
  Measure("floodfill 640 x 350", 100, [&](int i) {
    g.setfillstyle(1, 1 + (i & 1));
    g.floodfill(320, 175, 15);
  });
  Measure("64 stones drawn and filled", 100, [&](int) {
    g.cleardevice();
    for (int r = 1; r <= 8; ++r) {
      for (int c = 1; c <= 8; ++c) {
        const int x = 25 * c - 13 * r + 88, y = 12 * r + 138;
        g.setcolor(3);
        g.setfillstyle(1, 11);
        g.bar3d(x, y, x + 20, y - 2, 11, 1);
        g.floodfill(x + 3, y - 3, 3);
        g.floodfill(x + 23, y - 3, 3);
      }
    }
  });
  // The figure's sprite, XORed on and off at each jump, at places of every alignment.
  std::vector<uint8_t> sprite(g.imagesize(0, 0, 16, 8));
  g.getimage(100, 100, 116, 108, sprite);
  Measure("putimage 17 x 9, XOR", 100000,
          [&](int i) { g.putimage(100 + (i & 63), 150 + (i >> 6 & 63), sprite, 1); });
  std::printf("(%u)\n", sink);
}
