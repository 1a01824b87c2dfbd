// SPDX-License-Identifier: GPL-2.0-or-later
// Drawing the host's overlay, and laying it over the page.
#include "host/page/Overlay.h"

#include <algorithm>

#include "platform/Fonts.h"

namespace krox::page {

namespace {

// The top byte marks a pixel as drawn. Drawn black is 0xFF000000 and so differs from 0, where the
// picture shows through.
constexpr uint32_t kOpaque = 0xFF000000u;
constexpr int kBorder = 4;  // the checkered border's width

uint32_t InFormat(uint32_t argb, PageImage::Format format) {
  switch (format) {
    case PageImage::Format::kArgb: return argb;
    case PageImage::Format::kRgba:
      // Red and blue change places: 0xFF00AAAA becomes 0xFFAAAA00.
      return kOpaque | (argb & 0xFF) << 16 | (argb & 0xFF00) | (argb >> 16 & 0xFF);
    case PageImage::Format::kRgb: break;
  }
  return argb & 0xFFFFFF;
}

// An empty span is passed over, since its coordinates would otherwise stretch the result.
Span Union(const Span& a, const Span& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

}  // namespace

Overlay::Overlay() : pixels_(static_cast<size_t>(Video::kWidth) * Video::kHeight, 0) {}

// Wiping the bounds is enough because each drawing method reports its area to Grow. With nothing
// drawn the generation stays, so repeated calls cause no new composing.
void Overlay::Clear() {
  if (bounds_.empty()) return;
  for (int y = bounds_.y0; y < bounds_.y1; ++y)
    std::fill_n(&pixels_[static_cast<size_t>(y) * Video::kWidth + bounds_.x0],
                bounds_.x1 - bounds_.x0, 0u);
  bounds_ = {};
  ++generation_;
}

// Expects a rectangle already clipped to the page: Clear later uses the bounds as indexes without
// a check.
void Overlay::Grow(int x0, int y0, int x1, int y1) {
  bounds_ = Union(bounds_, {x0, y0, x1, y1});
  ++generation_;
}

void Overlay::Plot(int x, int y, uint32_t rgb) {
  if (x < 0 || y < 0 || x >= Video::kWidth || y >= Video::kHeight) return;
  pixels_[static_cast<size_t>(y) * Video::kWidth + x] = kOpaque | rgb;
  Grow(x, y, x + 1, y + 1);
}

void Overlay::Fill(int x0, int y0, int x1, int y1, uint32_t rgb) {
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, Video::kWidth);
  y1 = std::min(y1, Video::kHeight);
  if (x1 <= x0 || y1 <= y0) return;
  for (int y = y0; y < y1; ++y)
    std::fill_n(&pixels_[static_cast<size_t>(y) * Video::kWidth + x0], x1 - x0, kOpaque | rgb);
  Grow(x0, y0, x1, y1);
}

// The colour follows the page's coordinates and not the rectangle's corner: where x + y is even it
// is rgbA, else rgbB. Adjoining checkers therefore meet without a seam.
void Overlay::Checker(int x0, int y0, int x1, int y1, uint32_t rgbA, uint32_t rgbB) {
  for (int y = std::max(y0, 0); y < std::min(y1, Video::kHeight); ++y)
    for (int x = std::max(x0, 0); x < std::min(x1, Video::kWidth); ++x)
      pixels_[static_cast<size_t>(y) * Video::kWidth + x] = kOpaque | (((x + y) & 1) ? rgbB : rgbA);
  if (x1 > x0 && y1 > y0)
    Grow(std::max(x0, 0), std::max(y0, 0), std::min(x1, Video::kWidth),
         std::min(y1, Video::kHeight));
}

// Paints from the outside in, each layer over the last. From 0 to 100 the outline lies at 0, the
// checkers at 1 to 4, the thin line at 5 and the client at 6 to 93.
void Overlay::Frame(int x0, int y0, int x1, int y1) {
  using namespace overlay_colour;
  Fill(x0, y0, x1, y1, kBlack);
  Checker(x0 + 1, y0 + 1, x1 - 1, y1 - 1, kLightGrey, kCyan);
  Fill(x0 + 1 + kBorder, y0 + 1 + kBorder, x1 - 1 - kBorder, y1 - 1 - kBorder, kWhite);
  Fill(x0 + 2 + kBorder, y0 + 2 + kBorder, x1 - 2 - kBorder, y1 - 2 - kBorder, kWhite);
  // The thin inner line: black against the white client, as a dialog's edge shows.
  Fill(x0 + 1 + kBorder, y0 + 1 + kBorder, x1 - 1 - kBorder, y0 + 2 + kBorder, kBlack);
  Fill(x0 + 1 + kBorder, y1 - 2 - kBorder, x1 - 1 - kBorder, y1 - 1 - kBorder, kBlack);
  Fill(x0 + 1 + kBorder, y0 + 1 + kBorder, x0 + 2 + kBorder, y1 - 1 - kBorder, kBlack);
  Fill(x1 - 2 - kBorder, y0 + 1 + kBorder, x1 - 1 - kBorder, y1 - 1 - kBorder, kBlack);
}

void Overlay::Text(int x, int y, std::string_view cp437, uint32_t rgb, int scale) {
  // TextWidth multiplies by the scale as given, so it agrees with the drawn width only for 1 to 8.
  scale = std::clamp(scale, 1, 8);
  for (size_t i = 0; i < cp437.size(); ++i) {
    // The cast keeps codes from 128 up from becoming negative indexes where char is signed. In
    // each glyph byte the top bit is the leftmost pixel.
    const uint8_t* glyph = fonts::kBitmapFont[static_cast<uint8_t>(cp437[i])];
    const int gx = x + static_cast<int>(i) * 8 * scale;
    for (int row = 0; row < 8; ++row)
      for (int col = 0; col < 8; ++col)
        if (glyph[row] & (0x80 >> col))
          for (int dy = 0; dy < scale; ++dy)
            for (int dx = 0; dx < scale; ++dx)
              Plot(gx + col * scale + dx, y + row * scale + dy, rgb);
  }
}

const uint32_t* OverlaidPage::Compose(const uint32_t* page, const Overlay& overlay,
                                      std::vector<Span>& changed) {
  // Runs before any copying, so that the old and the new bounds are in `changed` when the spans
  // are copied below. The old ones restore the page where the overlay has gone.
  if (overlay.generation() != generation_) {
    // What the overlay covered before and covers now is shown again.
    if (!bounds_.empty()) changed.push_back(bounds_);
    if (!overlay.empty()) changed.push_back(overlay.bounds());
    generation_ = overlay.generation();
    bounds_ = overlay.bounds();
  }
  if (overlay.empty()) {
    // The copy does not follow the page while the page itself is handed on, so the next overlay
    // must start from a full copy.
    copied_ = false;
    return page;
  }
  if (!copied_) {
    // The scaler blends across the edges of a changed rectangle: every pixel must be
    // the page's as it is now, not only the changed ones.
    pixels_.resize(static_cast<size_t>(Video::kWidth) * Video::kHeight);
    CopySpan(page, overlay, {0, 0, Video::kWidth, Video::kHeight});
    copied_ = true;
    return pixels_.data();
  }
  // The copy was current at the last call, so only the page's changes and those of the overlay
  // need renewing.
  for (const Span& s : changed) CopySpan(page, overlay, s);
  return pixels_.data();
}

// Copies the page first and then lays the overlay on top, so a pixel the overlay no longer covers
// gets the page's colour back.
void OverlaidPage::CopySpan(const uint32_t* page, const Overlay& overlay, const Span& s) {
  const Span& o = overlay.bounds();
  for (int y = std::max(s.y0, 0); y < std::min(s.y1, Video::kHeight); ++y) {
    const size_t row = static_cast<size_t>(y) * Video::kWidth;
    const int x0 = std::max(s.x0, 0), x1 = std::min(s.x1, Video::kWidth);
    std::copy(page + row + x0, page + row + x1, pixels_.begin() + static_cast<ptrdiff_t>(row + x0));
    if (y < o.y0 || y >= o.y1) continue;
    for (int x = std::max(x0, o.x0); x < std::min(x1, o.x1); ++x) {
      const uint32_t p = overlay.At(x, y);
      // The page's pixels already have the host's format; those of the overlay are converted here.
      if (p) pixels_[row + x] = InFormat(p, format_);
    }
  }
}

}  // namespace krox::page
