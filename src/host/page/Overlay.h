// SPDX-License-Identifier: GPL-2.0-or-later
// What a host draws over the picture (its menu, its messages), at the page's 640 x 350
// pixels, kept apart from the machine's display memory: the game never sees it, and
// a screenshot or a replay never holds it. OverlaidPage lays it over the converted page.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "host/page/PageFrame.h"
#include "host/page/PageImage.h"

namespace krox::page {

// The game's own colours as the default palette shows them (0xRRGGBB).
namespace overlay_colour {
inline constexpr uint32_t kBlack = 0x000000, kCyan = 0x00AAAA, kLightGrey = 0xAAAAAA,
                          kDarkGrey = 0x555555, kWhite = 0xFFFFFF, kBlue = 0x0000AA;
}  // namespace overlay_colour

class Overlay {
 public:
  Overlay();

  // Nothing drawn: the picture shows through everywhere.
  void Clear();
  bool empty() const { return bounds_.empty(); }
  // The rectangle around everything drawn.
  const Span& bounds() const { return bounds_; }
  // Grows with every change, so that a copy knows whether it still shows the same.
  uint64_t generation() const { return generation_; }
  // 0xFFRRGGBB where something is drawn, 0 where the picture shows through.
  uint32_t At(int x, int y) const { return pixels_[static_cast<size_t>(y) * Video::kWidth + x]; }

  // Rectangles [x0, x1) x [y0, y1), clipped to the page.
  void Fill(int x0, int y0, int x1, int y1, uint32_t rgb);
  // The checkerboard of two colours the game's windows wear on their borders.
  void Checker(int x0, int y0, int x1, int y1, uint32_t rgbA, uint32_t rgbB);
  // The game's window frame around [x0, x1) x [y0, y1): a black outline, a checkered
  // border of light grey and cyan four pixels wide, a white inner line, a white client.
  void Frame(int x0, int y0, int x1, int y1);
  // Code page 437 text in the 8 x 8 font with its top-left corner at (x, y), each font
  // pixel `scale` x `scale` page pixels.
  void Text(int x, int y, std::string_view cp437, uint32_t rgb, int scale = 1);
  static int TextWidth(std::string_view cp437, int scale = 1) {
    return static_cast<int>(cp437.size()) * 8 * scale;
  }

 private:
  void Plot(int x, int y, uint32_t rgb);
  void Grow(int x0, int y0, int x1, int y1);

  std::vector<uint32_t> pixels_;
  Span bounds_;
  uint64_t generation_ = 0;
};

// The converted page with an overlay laid over it, as the host scales it. While no
// overlay shows, the page's own pixels are handed on (no copy, no cost).
class OverlaidPage {
 public:
  explicit OverlaidPage(PageImage::Format format) : format_(format) {}

  // The pixels to scale for `page` (the PageImage's pixels, whose changed rectangles
  // are `changed`) with `overlay` over it; `changed` gets what the overlay's change
  // uncovered or covered since the last call.
  const uint32_t* Compose(const uint32_t* page, const Overlay& overlay, std::vector<Span>& changed);

 private:
  void CopySpan(const uint32_t* page, const Overlay& overlay, const Span& s);

  const PageImage::Format format_;
  std::vector<uint32_t> pixels_;
  bool copied_ = false;  // pixels_ show the page with the last overlay
  uint64_t generation_ = UINT64_MAX;
  Span bounds_;  // of the overlay as last laid over
};

}  // namespace krox::page
