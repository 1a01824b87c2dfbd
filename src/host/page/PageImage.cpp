// SPDX-License-Identifier: GPL-2.0-or-later
// Converting the planar page to pixels, only where it changed.
#include "host/page/PageImage.h"

#include <algorithm>
#include <cstring>

#include "host/page/Pointer.h"

namespace krox::page {

namespace {

// Bit b of byte v spread to byte b of the result (bit 7, the leftmost pixel, to byte 0).
constexpr std::array<uint64_t, 256> MakeSpread() {
  std::array<uint64_t, 256> t{};
  // The bit test runs from the left: v = 0x81 has its leftmost and rightmost pixels set, so bytes
  // 0 and 7 of the entry become 1, which is 0x0100000000000001.
  for (int v = 0; v < 256; ++v)
    for (int b = 0; b < 8; ++b)
      if (v & (0x80 >> b)) t[v] |= uint64_t{1} << (8 * b);
  return t;
}
constexpr std::array<uint64_t, 256> kSpread = MakeSpread();

constexpr int kBytesPerTile = PageImage::kTileWidth / 8;

// The arrow may hang over any edge of the page, so each of its pixels is clipped on its own. A row
// of the shape ends at its string's terminating zero, and a space leaves the pixel below as it is.
void DrawPointer(int px, int py, uint32_t outline, uint32_t fill, uint32_t* pixels) {
  for (int row = 0; row < kPointerHeight; ++row) {
    const int y = py + row;
    if (y < 0 || y >= Video::kHeight) continue;
    for (int col = 0; kPointerArrow[row][col] != 0; ++col) {
      const int x = px + col;
      if (x < 0 || x >= Video::kWidth) continue;
      const char c = kPointerArrow[row][col];
      if (c == 'X') pixels[y * Video::kWidth + x] = outline;
      if (c == 'o') pixels[y * Video::kWidth + x] = fill;
    }
  }
}

}  // namespace

PageImage::PageImage(Format format)
    : format_(format), pixels_(Video::kWidth * Video::kHeight, Pixel(0)) {}

// For kRgba red and blue change places: 0x112233 becomes 0xFF332211, which a little-endian machine
// stores as the bytes 11 22 33 FF.
uint32_t PageImage::Pixel(uint32_t rgb) const {
  switch (format_) {
    case Format::kArgb: return 0xFF000000u | rgb;
    case Format::kRgba:
      return 0xFF000000u | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
    case Format::kRgb: break;
  }
  return rgb;
}

// The order matters: marks are made by comparing the frame with the state of the last one, then
// that state is replaced, the marked tiles are converted and the pointer is drawn over them.
// CollectSpans still reads the marks, so they are cleared last.
void PageImage::Update(const PageFrame& frame, std::vector<Span>& changed) {
  changed.clear();
  const bool all = !valid_ || frame.textMode != textMode_;
  if (all) {
    MarkAll();
    // MarkPlaneChanges, which otherwise brings planes_ up to date line by line, is skipped here,
    // so the planes are copied whole.
    planes_ = frame.planes;
  } else {
    MarkPlaneChanges(frame);
    // A palette change (a fade, a blinking colour) shows wherever that colour stands.
    uint16_t recoloured = 0;
    for (int c = 0; c < 16; ++c)
      if (frame.colours[c] != colours_[c]) recoloured |= static_cast<uint16_t>(1 << c);
    // In text mode the picture is plain black and no colour shows. Otherwise the masks of the last
    // conversion suffice: a tile whose planes changed since then is already marked.
    if (recoloured && !textMode_) {
      for (int ty = 0; ty < kTilesY; ++ty)
        for (int tx = 0; tx < kTilesX; ++tx)
          if (tileColours_[ty][tx] & recoloured) MarkTile(tx, ty);
    }
  }
  if (frame.pointerVisible != pointerVisible_ || frame.pointerX != pointerX_ ||
      frame.pointerY != pointerY_) {
    // The old place must be converted to wipe the arrow off and the new one to have a clean ground
    // under it. A hidden pointer marks nothing.
    MarkPointer(pointerVisible_, pointerX_, pointerY_);
    MarkPointer(frame.pointerVisible, frame.pointerX, frame.pointerY);
  }
  valid_ = true;
  colours_ = frame.colours;
  textMode_ = frame.textMode;
  pointerVisible_ = frame.pointerVisible;
  pointerX_ = frame.pointerX;
  pointerY_ = frame.pointerY;

  ForEachDirtyRun([&](int tx0, int tx1, int ty) { Convert(frame, tx0, tx1, ty); });
  // Over tiles just converted the pointer is drawn again; elsewhere it is already there.
  if (pointerVisible_)
    DrawPointer(pointerX_, pointerY_, Pixel(0x000000), Pixel(0xFFFFFF), pixels_.data());
  CollectSpans(changed);
  ClearMarks();
}

void PageImage::MarkAll() {
  for (auto& row : dirty_) row.fill(true);
  rowDirty_.fill(true);
}

void PageImage::ClearMarks() {
  for (int ty = 0; ty < kTilesY; ++ty) {
    // A row whose flag is false has no dirty tile, because MarkTile and MarkAll set both, so clean
    // rows need no clearing.
    if (rowDirty_[ty]) dirty_[ty].fill(false);
    rowDirty_[ty] = false;
  }
}

// The frame's unchangedRows must be relative to the frame this image took last: a line flagged
// there is neither compared nor copied. For the others a whole-line comparison comes first, and
// bytes are looked at singly only where it fails.
void PageImage::MarkPlaneChanges(const PageFrame& frame) {
  for (int y = 0; y < Video::kHeight; ++y) {
    if (frame.unchangedRows[static_cast<size_t>(y)]) continue;
    const int offset = y * Video::kBytesPerLine;
    bool rowChanged = false;
    for (int p = 0; p < 4 && !rowChanged; ++p)
      rowChanged =
          std::memcmp(&frame.planes[p][offset], &planes_[p][offset], Video::kBytesPerLine) != 0;
    if (!rowChanged) continue;
    for (int i = 0; i < Video::kBytesPerLine; ++i) {
      const int at = offset + i;
      if (frame.planes[0][at] != planes_[0][at] || frame.planes[1][at] != planes_[1][at] ||
          frame.planes[2][at] != planes_[2][at] || frame.planes[3][at] != planes_[3][at])
        MarkTile(i / kBytesPerTile, y / kTileHeight);
    }
    // Copied only after the bytes were compared, so that the next frame is measured against this
    // one.
    for (int p = 0; p < 4; ++p)
      std::memcpy(&planes_[p][offset], &frame.planes[p][offset], Video::kBytesPerLine);
  }
}

void PageImage::MarkPointer(bool visible, int x, int y) {
  if (visible) MarkPixels(x, y, x + kPointerWidth, y + kPointerHeight);
}

void PageImage::MarkPixels(int x0, int y0, int x1, int y1) {
  x0 = std::clamp(x0, 0, Video::kWidth);
  x1 = std::clamp(x1, 0, Video::kWidth);
  y0 = std::clamp(y0, 0, Video::kHeight);
  y1 = std::clamp(y1, 0, Video::kHeight);
  // A box wholly off the page is clamped to nothing. Without this return one off the left edge
  // would still mark tile 0, since (0 - 1) / 8 is 0.
  if (x1 <= x0 || y1 <= y0) return;
  // The ends are exclusive, hence the - 1: pixels 5 to 15 (x1 = 16) mark tiles 0 and 1, not 2.
  for (int ty = y0 / kTileHeight; ty <= (y1 - 1) / kTileHeight; ++ty)
    for (int tx = x0 / kTileWidth; tx <= (x1 - 1) / kTileWidth; ++tx) MarkTile(tx, ty);
}

void PageImage::Convert(const PageFrame& frame, int tileX0, int tileX1, int tileY) {
  const int y0 = tileY * kTileHeight, y1 = std::min(y0 + kTileHeight, Video::kHeight);
  const int b0 = tileX0 * kBytesPerTile, b1 = tileX1 * kBytesPerTile;
  uint16_t* colours = &tileColours_[tileY][0];
  // The masks are gathered with |= below, so they must start empty; in text mode they stay empty.
  std::fill(colours + tileX0, colours + tileX1, 0);
  if (frame.textMode) {
    for (int y = y0; y < y1; ++y)
      std::fill_n(&pixels_[y * Video::kWidth + b0 * 8], (b1 - b0) * 8, Pixel(0));
    return;
  }
  std::array<uint32_t, 16> words{};
  for (int c = 0; c < 16; ++c) words[c] = Pixel(frame.colours[c]);
  for (int y = y0; y < y1; ++y) {
    const int row = y * Video::kBytesPerLine;
    for (int byte = b0; byte < b1; ++byte) {
      const int i = row + byte;
      // Each spread byte is 0 or 1, so a shift by up to 3 stays within its byte and plane p
      // supplies bit p of the colour number. A pixel set in planes 0 and 2 gets 1 + 4 = 5.
      const uint64_t indices = kSpread[frame.planes[0][i]] | kSpread[frame.planes[1][i]] << 1 |
                               kSpread[frame.planes[2][i]] << 2 | kSpread[frame.planes[3][i]] << 3;
      uint32_t* out = &pixels_[static_cast<size_t>(i) * 8];
      uint16_t used = 0;
      for (int b = 0; b < 8; ++b) {
        const int c = static_cast<int>((indices >> (8 * b)) & 15);
        out[b] = words[c];
        used |= static_cast<uint16_t>(1 << c);
      }
      colours[byte / kBytesPerTile] |= used;
    }
  }
}

// Tiles 2 and 3 dirty on rows 5 to 7 come out as the single span x 16-32, y 5-8. A run with other
// ends starts a span of its own.
void PageImage::CollectSpans(std::vector<Span>& changed) {
  // A run under an equal one of the tile row above extends it. The spans that reach
  // the row above are kept in `open_`, left to right, as the runs come.
  nextOpen_.clear();
  size_t above = 0;
  int lastRow = -2;
  ForEachDirtyRun([&](int tx0, int tx1, int ty) {
    if (ty != lastRow) {
      open_.swap(nextOpen_);
      if (ty != lastRow + 1) open_.clear();  // a clean row between: nothing reaches
      nextOpen_.clear();
      above = 0;
      lastRow = ty;
    }
    const int y0 = ty * kTileHeight, y1 = std::min(y0 + kTileHeight, Video::kHeight);
    const Span s{tx0 * kTileWidth, y0, tx1 * kTileWidth, y1};
    while (above < open_.size() && changed[open_[above]].x0 < s.x0) ++above;
    // Runs and open spans both go from left to right, so `above` only moves forward within a row.
    // Spans are held by index because push_back may move the elements of `changed`.
    if (above < open_.size() && changed[open_[above]].x0 == s.x0 &&
        changed[open_[above]].x1 == s.x1) {
      changed[open_[above]].y1 = s.y1;
      nextOpen_.push_back(open_[above]);
    } else {
      nextOpen_.push_back(changed.size());
      changed.push_back(s);
    }
  });
}

}  // namespace krox::page
