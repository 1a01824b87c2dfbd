// SPDX-License-Identifier: GPL-2.0-or-later
// The drawing that works a plane byte at a time against the plainest pixel-by-pixel
// versions, on screens of random blobs and noise, on either page: the flood fill
// (breadth first) whatever the seed, border and fill colour; putimage with each
// operation at any position, partly off the screen too; the checkerboard bar; spans of
// every length and alignment.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <queue>
#include <random>
#include <utility>
#include <vector>

#include "platform/Graphics.h"

namespace krox {
namespace {

// Paints the 4-connected area of pixels other than `edge` around the seed.
void ReferenceFill(Video& video, int page, int x, int y, uint8_t edge, uint8_t paint) {
  if (video.Pixel(page, x, y) == edge) return;
  std::vector<bool> seen(Video::kWidth * Video::kHeight);
  std::queue<std::pair<int, int>> todo;
  todo.push({x, y});
  seen[y * Video::kWidth + x] = true;
  while (!todo.empty()) {
    const auto [px, py] = todo.front();
    todo.pop();
    for (const auto& [nx, ny] : {std::pair{px - 1, py}, {px + 1, py}, {px, py - 1}, {px, py + 1}}) {
      if (nx < 0 || ny < 0 || nx >= Video::kWidth || ny >= Video::kHeight) continue;
      if (seen[ny * Video::kWidth + nx] || video.Pixel(page, nx, ny) == edge) continue;
      seen[ny * Video::kWidth + nx] = true;
      todo.push({nx, ny});
    }
    video.SetPixel(page, px, py, paint);
  }
}

TEST(FloodFill, PaintsWhatAPixelByPixelFillPaints) {
  std::mt19937 random(12345);
  auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  for (int round = 0; round < 60; ++round) {
    Video video, expected;
    Graphics g(video);
    g.initgraph(Graphics::kVga, 1);
    const int page = round % 2;
    g.setactivepage(page);
    // Blobs of few colours (so that the border colour makes walls with holes), then
    // some noise; a third of the rounds are mostly noise.
    const int colours = 2 + below(3);
    for (int i = 0; i < 40; ++i) {
      g.setfillstyle(1, below(colours));
      const int x = below(Video::kWidth), y = below(Video::kHeight);
      g.bar(x, y, x + below(200), y + below(120));
    }
    const int noise = round % 3 == 0 ? 40000 : 2000;
    for (int i = 0; i < noise; ++i)
      g.putpixel(below(Video::kWidth), below(Video::kHeight), below(colours));
    const int x = below(Video::kWidth), y = below(Video::kHeight);
    const auto edge = static_cast<uint8_t>(below(colours));
    const auto paint = static_cast<uint8_t>(below(16));
    expected = video;
    ReferenceFill(expected, page, x, y, edge, paint);
    g.setfillstyle(1, paint);
    g.floodfill(x, y, edge);
    for (int p = 0; p < 4; ++p) {
      ASSERT_EQ(0, std::memcmp(video.Plane(p), expected.Plane(p), 0x10000))
          << "round " << round << ", plane " << p << ", seed (" << x << "," << y << ")";
    }
  }
}

// Each round puts an image, then the same buffer with one byte changed elsewhere (a
// second put must not show the first one's pixels); every tenth image is one too large
// to be kept between puts.
TEST(PutImage, EachOperationCombinesAsPixelByPixel) {
  std::mt19937 random(777);
  auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  for (int round = 0; round < 200; ++round) {
    Video video;
    Graphics g(video);
    g.initgraph(Graphics::kVga, 1);
    const int page = round % 2;
    g.setactivepage(page);
    for (int i = 0; i < 3000; ++i)
      g.putpixel(below(Video::kWidth), below(Video::kHeight), below(16));
    const bool large = round % 10 == 9;
    const int width = large ? 300 + below(200) : 1 + below(40);
    const int height = large ? 110 + below(40) : 1 + below(20);
    std::vector<uint8_t> image(4 + (width + 1) / 2 * height);
    image[0] = static_cast<uint8_t>(width);
    image[1] = static_cast<uint8_t>(width >> 8);
    image[2] = static_cast<uint8_t>(height);
    for (size_t i = 4; i < image.size(); ++i) image[i] = static_cast<uint8_t>(random());
    const int op = round % 5;
    Video expected = video;
    for (int put = 0; put < 2; ++put) {
      const int x = below(Video::kWidth + 60) - 30, y = below(Video::kHeight + 30) - 15;
      for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
          const int px = x + c, py = y + r;
          if (px < 0 || py < 0 || px >= Video::kWidth || py >= Video::kHeight) continue;
          const uint8_t byte = image[4 + r * ((width + 1) / 2) + c / 2];
          const uint8_t src = (c & 1) ? byte & 15 : byte >> 4;
          const uint8_t dst = expected.Pixel(page, px, py);
          const uint8_t out[5] = {src, static_cast<uint8_t>(dst ^ src),
                                  static_cast<uint8_t>(dst | src), static_cast<uint8_t>(dst & src),
                                  static_cast<uint8_t>(~src & 15)};
          expected.SetPixel(page, px, py, out[op]);
        }
      }
      g.putimage(x, y, image, op);
      for (int p = 0; p < 4; ++p) {
        ASSERT_EQ(0, std::memcmp(video.Plane(p), expected.Plane(p), 0x10000))
            << "round " << round << ", put " << put << ", op " << op << ", at (" << x << "," << y
            << ") " << width << "x" << height;
      }
      image[4 + below(static_cast<int>(image.size()) - 4)] ^= 0x5A;
    }
  }
}

// Rectangles of every alignment, partly or wholly off the screen, empty ones too.
TEST(CheckerBar, PaintsAsPixelByPixel) {
  std::mt19937 random(4242);
  auto between = [&](int lo, int hi) { return lo + static_cast<int>(random() % (hi - lo + 1)); };
  for (int round = 0; round < 300; ++round) {
    Video video;
    Graphics g(video);
    g.initgraph(Graphics::kVga, 1);
    g.setactivepage(round % 2);
    for (int i = 0; i < 2000; ++i) g.putpixel(between(0, 639), between(0, 349), between(0, 15));
    Video expected = video;
    const int x1 = between(-20, 660), y1 = between(-20, 370);
    const int x2 = x1 + between(-3, 90), y2 = y1 + between(-3, 40);
    const int even = between(0, 15), odd = between(0, 15);
    for (int y = std::max(y1, 0); y <= std::min(y2, 349); ++y)
      for (int x = std::max(x1, 0); x <= std::min(x2, 639); ++x)
        expected.SetPixel(round % 2, x, y, ((x + y) & 1) == 0 ? even : odd);
    g.checkerbar(x1, y1, x2, y2, even, odd);
    for (int p = 0; p < 4; ++p) {
      ASSERT_EQ(0, std::memcmp(video.Plane(p), expected.Plane(p), 0x10000))
          << "round " << round << ": (" << x1 << "," << y1 << ")-(" << x2 << "," << y2 << ")";
    }
  }
}

// Every span from 1 to 200 pixels at each of 16 alignments, over noise, in each colour
// in turn: the bytes between the ends are stored in words of several sizes. Then every
// span up to the right edge of the last row of each page, where a word of eight bytes
// reaches past the row and past the page, and boxes of several rows.
TEST(FillSpan, PaintsExactlyItsPixels) {
  std::mt19937 random(99);
  Video video;
  for (int i = 0; i < 40000; ++i)
    video.SetPixel(static_cast<int>(i % 2), static_cast<int>(random() % 640),
                   static_cast<int>(random() % 350), static_cast<uint8_t>(random() % 16));
  // Bytes beyond page 1, which no span may touch.
  for (int at = Video::kPageOffset[1] + Video::kPageBytes; at < 0x10000; ++at)
    video.CpuWrite(static_cast<uint16_t>(at), static_cast<uint8_t>(random()));
  // Rows y1..y2 (a span when they are one row); boxes reaching below the screen are
  // clipped.
  auto check = [&](int page, int y1, int y2, int x1, int x2) {
    const auto colour = static_cast<uint8_t>((x2 - x1 + y2) % 16);
    Video expected = video;
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) expected.SetPixel(page, x, y, colour);
    }
    if (y1 == y2) video.FillSpan(page, y1, x1, x2, colour);
    else video.FillBox(page, y1, y2, x1, x2, colour);
    for (int p = 0; p < 4; ++p)
      ASSERT_EQ(0, std::memcmp(video.Plane(p), expected.Plane(p), 0x10000))
          << x1 << ".." << x2 << " in rows " << y1 << ".." << y2 << " of page " << page;
  };
  for (int x1 = 300; x1 < 316; ++x1) {
    for (int length = 1; length <= 200; ++length) {
      const int y = (x1 * 7 + length) % 350;
      check(1, y, y, x1, x1 + length - 1);
    }
  }
  for (int page = 0; page < 2; ++page) {
    for (int length = 1; length <= 200; ++length) check(page, 349, 349, 640 - length, 639);
  }
  // Boxes whose words reach into the next row, which the box paints in its turn.
  for (int length = 1; length <= 80; ++length) {
    check(0, 10, 13, 640 - length, 639);
    check(1, 345, 360, 600 - length, 599 + length / 2);
  }
}

}  // namespace
}  // namespace krox
