// SPDX-License-Identifier: GPL-2.0-or-later
// The desktop's scaling: at whole multiples a plain copy; at every other size each
// page pixel keeps at least one output pixel of its own colour and blends only at its
// edges; a window smaller than the page loses no column; and scaling only a changed
// rectangle gives the same picture as scaling all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "host/page/PageScaler.h"

namespace krox::page {
namespace {

TEST(PageScalerTest, WholeMultiplesCopyEveryPixel) {
  for (const int factor : {1, 2, 3}) {
    const ScaleAxis axis(640, 640 * factor, ScaleMode::Sharp);
    for (int out = 0; out < 640 * factor; ++out) {
      EXPECT_EQ(axis.weight(out), 0) << factor << " " << out;
      EXPECT_EQ(axis.first(out), out / factor) << factor << " " << out;
    }
  }
}

// Window sizes between the multiples, for both axes of the page.
struct Case {
  int source, output;
};
const Case kUpscales[] = {{350, 480}, {350, 700},  {350, 960}, {350, 1079}, {350, 1050},
                          {640, 933}, {640, 1438}, {640, 641}, {640, 1279}, {350, 351}};

TEST(PageScalerTest, EveryPixelKeepsAnOutputPixelAndBlendsOnlyAtItsEdges) {
  for (const Case& c : kUpscales) {
    const ScaleAxis axis(c.source, c.output, ScaleMode::Sharp);
    std::vector<int> own(c.source, 0), blended(c.source, 0), share(c.source, 0);
    for (int out = 0; out < c.output; ++out) {
      share[axis.first(out)] += 256 - axis.weight(out);
      share[axis.second(out)] += axis.weight(out);
      EXPECT_LE(axis.first(out), axis.second(out));
      EXPECT_LE(axis.second(out) - axis.first(out), 1)
          << "an output pixel blends two neighbours at most";
      if (axis.weight(out) == 0) ++own[axis.first(out)];
      if (axis.weight(out) != 0) ++blended[axis.first(out)];
    }
    const double size = double(c.output) / c.source;
    for (int s = 0; s < c.source; ++s) {
      EXPECT_GE(own[s], 1) << c.source << "->" << c.output << " pixel " << s
                           << " has no output pixel of its own";
      // Its own pixels and its shares of the blended ones keep its size within one pixel.
      EXPECT_LT(std::abs(share[s] / 256.0 - size), 1.0)
          << c.source << "->" << c.output << " pixel " << s;
      EXPECT_LE(blended[s], 1) << "one blended edge after each pixel at most";
    }
  }
}

TEST(PageScalerTest, ASmallerWindowLosesNoColumn) {
  for (const int output : {320, 400, 480, 600}) {
    const ScaleAxis axis(640, output, ScaleMode::Sharp);
    std::vector<int> share(640, 0);  // the weight (of 256) each page column gets in all
    for (int out = 0; out < output; ++out) {
      share[axis.first(out)] += 256 - axis.weight(out);
      share[axis.second(out)] += axis.weight(out);
    }
    for (int s = 0; s < 640; ++s) EXPECT_GE(share[s], 64) << output << ": column " << s << " lost";
  }
  // Nearest scaling, the setting, does lose columns there.
  const ScaleAxis nearest(640, 480, ScaleMode::Nearest);
  std::vector<bool> shown(640, false);
  for (int out = 0; out < 480; ++out) shown[nearest.first(out)] = true;
  EXPECT_EQ(std::count(shown.begin(), shown.end(), false), 160);
}

TEST(PageScalerTest, ScalingAChangedRectangleEqualsScalingAll) {
  std::mt19937 random(7);
  for (const auto& [w, h] : {std::pair{1000, 700}, {640, 480}, {1917, 1079}, {480, 360}}) {
    PageScaler scaler;
    scaler.Configure(640, 350, w, h, ScaleMode::Sharp);
    std::vector<uint32_t> page(640 * 350);
    for (uint32_t& p : page) p = 0xFF000000 | (random() & 0xFFFFFF);
    std::vector<uint32_t> kept(static_cast<size_t>(w) * h), fresh(kept.size());
    scaler.Scale(page.data(), {0, 0, w, h}, reinterpret_cast<uint8_t*>(kept.data()), w * 4);
    for (int round = 0; round < 20; ++round) {
      Span changed{int(random() % 640), int(random() % 350), 0, 0};
      changed.x1 = changed.x0 + 1 + int(random() % (640 - changed.x0));
      changed.y1 = changed.y0 + 1 + int(random() % std::min(8, 350 - changed.y0));
      for (int y = changed.y0; y < changed.y1; ++y)
        for (int x = changed.x0; x < changed.x1; ++x)
          page[y * 640 + x] = 0xFF000000 | (random() & 0xFFFFFF);
      scaler.Scale(page.data(), scaler.OutputOf(changed), reinterpret_cast<uint8_t*>(kept.data()),
                   w * 4);
    }
    scaler.Scale(page.data(), {0, 0, w, h}, reinterpret_cast<uint8_t*>(fresh.data()), w * 4);
    EXPECT_EQ(kept, fresh) << w << "x" << h;
  }
}

}  // namespace
}  // namespace krox::page
