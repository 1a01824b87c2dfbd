// SPDX-License-Identifier: GPL-2.0-or-later
// The visual page as 32-bit pixels with the mouse pointer drawn over it, kept between
// frames: each new frame converts only the parts of the page that changed and reports
// them as a few rectangles. The one conversion of planes to pixels: the desktop's
// window, the browser's canvas and the runner's screenshots all take it from here.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "host/page/PageFrame.h"

namespace krox::page {

class PageImage {
 public:
  // The page is cut into tiles of this many pixels (a byte of a plane's line); a
  // changed pixel marks its tile. A star's pixel costs a span of 8 x 1 page pixels.
  static constexpr int kTileWidth = 8, kTileHeight = 1;

  // How a pixel's word holds its colour.
  enum class Format {
    kArgb,  // 0xAARRGGBB (an SDL texture)
    kRgba,  // bytes R, G, B, A in memory (a canvas's image data), little-endian 0xAABBGGRR
    kRgb,   // 0x00RRGGBB (the runner's screenshots)
  };

  explicit PageImage(Format format = Format::kArgb);

  // Takes a frame (its planes compared only on the lines it does not know unchanged);
  // `changed` gets the page rectangles that differ from the last frame:
  // changed pixels, the tiles that show a colour whose palette entry changed, and the
  // whole page for the first frame and after a mode change.
  void Update(const PageFrame& frame, std::vector<Span>& changed);
  // The next Update reports the whole page.
  void Invalidate() { valid_ = false; }

  const uint32_t* pixels() const { return pixels_.data(); }

 private:
  static constexpr int kTilesX = Video::kWidth / kTileWidth;
  static constexpr int kTilesY = (Video::kHeight + kTileHeight - 1) / kTileHeight;

  void MarkPlaneChanges(const PageFrame& frame);
  void MarkPointer(bool visible, int x, int y);
  void MarkPixels(int x0, int y0, int x1, int y1);
  void MarkTile(int tileX, int tileY) {
    dirty_[tileY][tileX] = true;
    rowDirty_[tileY] = true;
  }
  void MarkAll();
  void ClearMarks();
  void Convert(const PageFrame& frame, int tileX0, int tileX1, int tileY);
  void CollectSpans(std::vector<Span>& changed);
  // Calls run(tileX0, tileX1, tileY) for each run of dirty tiles along a tile row.
  template <typename Run>
  void ForEachDirtyRun(Run run) const {
    for (int ty = 0; ty < kTilesY; ++ty) {
      if (!rowDirty_[ty]) continue;
      for (int tx = 0; tx < kTilesX;) {
        if (!dirty_[ty][tx]) {
          ++tx;
          continue;
        }
        int end = tx + 1;
        while (end < kTilesX && dirty_[ty][end]) ++end;
        run(tx, end, ty);
        tx = end;
      }
    }
  }

  // The word of colour 0xRRGGBB in this image's format.
  uint32_t Pixel(uint32_t rgb) const;

  const Format format_;
  std::vector<uint32_t> pixels_;
  // What the pixels show.
  bool valid_ = false;
  std::array<std::array<uint8_t, Video::kPageBytes>, 4> planes_{};
  std::array<uint32_t, 16> colours_{};
  bool textMode_ = false;
  bool pointerVisible_ = false;
  int pointerX_ = 0, pointerY_ = 0;
  std::array<std::array<bool, kTilesX>, kTilesY> dirty_{};
  std::array<bool, kTilesY> rowDirty_{};  // some tile of the row is dirty
  // CollectSpans' lists of the spans (by index) that reach the row above and this row.
  std::vector<size_t> open_, nextOpen_;
  // The colour numbers each tile shows (bit c for colour c), as of its last conversion.
  std::array<std::array<uint16_t, kTilesX>, kTilesY> tileColours_{};
};

}  // namespace krox::page
