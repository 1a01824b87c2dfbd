// SPDX-License-Identifier: GPL-2.0-or-later
// The BGI image operations: imagesize, getimage and putimage, with the buffer
// format that only this service reads.
#include <algorithm>
#include <array>
#include <cstring>

#include "platform/Graphics.h"

namespace krox {

// An image buffer:
//   0..1  width w in pixels, 1-65535, unsigned 16-bit, low byte first
//   2..3  height h in pixels, likewise
//   4..   h rows of (w + 1) / 2 bytes, two pixels a byte, the left one in the high
//         nibble; a row of odd width ends with a zero low nibble
namespace {

constexpr unsigned kHeaderBytes = 4;
constexpr int64_t kMaxSide = 0xFFFF;

uint64_t ImageBytes(int64_t width, int64_t height) {
  return kHeaderBytes + static_cast<uint64_t>((width + 1) / 2) * static_cast<uint64_t>(height);
}

// Columns col0..col1 of an image row (two pixels a byte, the left one high) as four
// plane rows of `lineBytes` bytes each, column 0 in bit 7 of byte 0. Only the bytes of
// those columns are written: the other columns' bits are never looked at.
void ToPlaneRow(const uint8_t* row, int64_t col0, int64_t col1, int64_t lineBytes,
                uint8_t* planes) {
  for (int p = 0; p < 4; ++p)
    std::memset(planes + p * lineBytes + col0 / 8, 0, static_cast<size_t>(col1 / 8 - col0 / 8 + 1));
  for (int64_t c = col0; c <= col1; ++c) {
    const uint8_t src = (c & 1) ? row[c / 2] & 15 : row[c / 2] >> 4;
    const auto bit = static_cast<uint8_t>(0x80 >> (c & 7));
    for (int p = 0; p < 4; ++p)
      if (src >> p & 1) planes[p * lineBytes + c / 8] |= bit;
  }
}

}  // namespace

unsigned Graphics::imagesize(int x1, int y1, int x2, int y2) const {
  const int64_t width = std::abs(int64_t{x2} - x1) + 1, height = std::abs(int64_t{y2} - y1) + 1;
  // Too large for the header: no image (the caller gets 0 and nothing is copied).
  if (width > kMaxSide || height > kMaxSide) return 0;
  return static_cast<unsigned>(ImageBytes(width, height));
}

void Graphics::getimage(int x1, int y1, int x2, int y2, std::span<uint8_t> buffer) const {
  const unsigned size = imagesize(x1, y1, x2, y2);
  if (size == 0 || buffer.size() < size) return;
  const int64_t left = std::min(x1, x2), top = std::min(y1, y2);
  const int64_t width = std::abs(int64_t{x2} - x1) + 1, height = std::abs(int64_t{y2} - y1) + 1;
  buffer[0] = static_cast<uint8_t>(width);
  buffer[1] = static_cast<uint8_t>(width >> 8);
  buffer[2] = static_cast<uint8_t>(height);
  buffer[3] = static_cast<uint8_t>(height >> 8);
  uint8_t* pixels = buffer.data() + kHeaderBytes;
  std::memset(pixels, 0, size - kHeaderBytes);  // off the screen reads as 0
  const int64_t rowBytes = (width + 1) / 2;
  const int64_t row0 = std::max<int64_t>(0, -top),
                row1 = std::min<int64_t>(height - 1, kMaxY - top);
  const int64_t col0 = std::max<int64_t>(0, -left),
                col1 = std::min<int64_t>(width - 1, kMaxX - left);
  for (int64_t r = row0; r <= row1; ++r) {
    uint8_t* row = pixels + r * rowBytes;
    for (int64_t c = col0; c <= col1; ++c) {
      const uint8_t p = getpixel(static_cast<int>(left + c), static_cast<int>(top + r));
      row[c / 2] |= static_cast<uint8_t>((c & 1) ? p : p << 4);
    }
  }
}

void Graphics::putimage(int x, int y, std::span<const uint8_t> buffer, int op) {
  if (buffer.size() < kHeaderBytes || op < 0 || op > 4) return;
  const int64_t width = buffer[0] | buffer[1] << 8, height = buffer[2] | buffer[3] << 8;
  const uint64_t size = ImageBytes(width, height);
  if (width == 0 || height == 0 || buffer.size() < size) return;
  const uint8_t* pixels = buffer.data() + kHeaderBytes;
  const int64_t rowBytes = (width + 1) / 2;
  // One spare byte, so that eight bits from any column on can be read as two bytes.
  const int64_t lineBytes = (width + 7) / 8 + 1;
  const int64_t row0 = std::max<int64_t>(0, -int64_t{y}),
                row1 = std::min<int64_t>(height - 1, kMaxY - int64_t{y});
  const int64_t col0 = std::max<int64_t>(0, -int64_t{x}),
                col1 = std::min<int64_t>(width - 1, kMaxX - int64_t{x});
  if (row0 > row1 || col0 > col1) return;
  // A small image put again (the figure on every jump) is turned into plane rows
  // once; a large one a row at a time, only its columns on the screen.
  PlaneImage& kept = putImage_;
  const bool keep = size <= kKeptImageBytes;
  if (keep && (kept.source.size() != size ||
               std::memcmp(kept.source.data(), buffer.data(), static_cast<size_t>(size)) != 0)) {
    kept.source.assign(buffer.begin(), buffer.begin() + static_cast<ptrdiff_t>(size));
    kept.planes.resize(static_cast<size_t>(4 * lineBytes * height));
    for (int64_t r = 0; r < height; ++r)
      ToPlaneRow(pixels + r * rowBytes, 0, width - 1, lineBytes, &kept.planes[4 * lineBytes * r]);
  }
  if (!keep) kept.scratch.resize(static_cast<size_t>(4 * lineBytes));
  const int combine = op == 4 ? 0 : op;  // NOT copies the inverted image
  const uint8_t invert = op == 4 ? 0xFF : 0x00;
  // Display memory bytes b0..b1 of each row; byte b0's leftmost pixel shows image
  // column c0 (negative: left of the image), so every byte takes eight bits from
  // `shift` on in the plane row's bytes at0 and at0 + 1, at0 + 1 and at0 + 2, ...
  const int64_t firstPx = x + col0, lastPx = x + col1;
  const int b0 = static_cast<int>(firstPx >> 3), b1 = static_cast<int>(lastPx >> 3);
  const int64_t c0 = 8 * int64_t{b0} - x, at0 = c0 >> 3;  // at0: -1 when c0 < 0
  const int shift = static_cast<int>(c0 & 7);
  const auto firstMask = static_cast<uint8_t>(0xFF >> (firstPx & 7));
  const auto lastMask = static_cast<uint8_t>(0xFF << (7 - (lastPx & 7)));
  const int n = b1 - b0 + 1;
  kept.aligned.resize(static_cast<size_t>(4 * n));
  for (int64_t r = row0; r <= row1; ++r) {
    const uint8_t* planes = nullptr;
    if (keep) {
      planes = &kept.planes[4 * lineBytes * r];
    } else {
      ToPlaneRow(pixels + r * rowBytes, col0, col1, lineBytes, kept.scratch.data());
      planes = kept.scratch.data();
    }
    for (int p = 0; p < 4; ++p) {
      const uint8_t* line = planes + p * lineBytes;
      uint8_t* out = &kept.aligned[p * n];
      unsigned high = at0 >= 0 ? line[at0] : 0;
      for (int i = 0; i < n; ++i) {
        const unsigned low = line[at0 + 1 + i];
        out[i] = static_cast<uint8_t>((((high << 8 | low) << shift) >> 8) ^ invert);
        high = low;
      }
    }
    video_.CombineBytes(activePage_, static_cast<int>(y + r), b0, b1, firstMask, lastMask,
                        kept.aligned.data(), n, combine);
  }
}

}  // namespace krox
