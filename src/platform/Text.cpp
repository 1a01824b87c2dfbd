// SPDX-License-Identifier: GPL-2.0-or-later
// Text output of the graphics service: text styles, outtextxy and text sizes.
#include "platform/Graphics.h"

#include <algorithm>

namespace krox {
namespace {

constexpr int kInvalidFontNumber = -13;  // registerbgifont's failure result

// Puts text pixels on a page in one colour; pixels off the screen are dropped.
class PagePixelSink final : public PixelSink {
 public:
  PagePixelSink(Video& video, int page, uint8_t colour)
      : video_(video), page_(page), colour_(colour) {}
  void Plot(int x, int y) override {
    if (x >= 0 && x < Video::kWidth && y >= 0 && y < Video::kHeight)
      video_.SetPixel(page_, x, y, colour_);
  }
  void PlotRow(int x, int y, uint8_t bits) override {
    if (x >= 0 && x + 7 < Video::kWidth && y >= 0 && y < Video::kHeight) {
      video_.SetRowPixels(page_, x, y, bits, colour_);
    } else {
      PixelSink::PlotRow(x, y, bits);  // partly off the screen: pixel by pixel, clipped
    }
  }

 private:
  Video& video_;
  int page_;
  uint8_t colour_;
};

}  // namespace

int Graphics::registerbgifont(int font) {
  if (!fonts::IsStrokedFont(font)) return kInvalidFontNumber;
  registeredFonts_ |= 1u << font;
  return font;
}

void Graphics::settextstyle(int font, int direction, int size) {
  bool usable = font == 0 || (fonts::IsStrokedFont(font) && (registeredFonts_ >> font & 1u));
  textStyle_.direction = direction == 1 ? 1 : 0;
  if (usable) {
    textStyle_.font = font;
    textStyle_.size = std::clamp(size, 1, 10);  // size 0 draws like size 1
  } else {
    textStyle_.font = 0;
    textStyle_.size = 1;
  }
}

void Graphics::outtextxy(int x, int y, std::string_view text) {
  PagePixelSink sink(video_, activePage_, static_cast<uint8_t>(colour_));
  fonts::DrawText(textStyle_, x, y, text, sink);
}

int Graphics::textwidth(std::string_view text) const { return fonts::TextWidth(textStyle_, text); }
int Graphics::textheight(std::string_view text) const {
  return fonts::TextHeight(textStyle_, text);
}

}  // namespace krox
