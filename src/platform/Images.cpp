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

// A colour number as four plane bytes, byte p all ones where plane p's bit is set.
constexpr std::array<uint32_t, 16> kNibblePlanes = [] {
  std::array<uint32_t, 16> t{};
  for (int c = 0; c < 16; ++c)
    for (int p = 0; p < 4; ++p)
      if (c >> p & 1) t[c] |= 0xFFu << (8 * p);
  return t;
}();

uint64_t ImageBytes(int64_t width, int64_t height) {
  return kHeaderBytes + static_cast<uint64_t>((width + 1) / 2) * static_cast<uint64_t>(height);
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
  if (width == 0 || height == 0 || buffer.size() < ImageBytes(width, height)) return;
  const uint8_t* pixels = buffer.data() + kHeaderBytes;
  const int64_t rowBytes = (width + 1) / 2;
  const int64_t row0 = std::max<int64_t>(0, -int64_t{y}),
                row1 = std::min<int64_t>(height - 1, kMaxY - int64_t{y});
  const int64_t col0 = std::max<int64_t>(0, -int64_t{x}),
                col1 = std::min<int64_t>(width - 1, kMaxX - int64_t{x});
  // A byte of display memory at a time: the new pixels that fall into it as plane
  // bits, combined in one go.
  const int combine = op == 4 ? 0 : op;  // NOT copies the inverted image
  for (int64_t r = row0; r <= row1; ++r) {
    const uint8_t* row = pixels + r * rowBytes;
    const int py = static_cast<int>(y + r);
    for (int64_t c = col0; c <= col1;) {
      const int64_t px = x + c;
      const int64_t last = std::min(col1, c + 7 - (px & 7));  // the last column in this byte
      uint32_t planeBits = 0;                                 // byte p: plane p's bits
      uint8_t mask = 0;
      for (; c <= last; ++c) {
        const uint8_t src = (c & 1) ? row[c / 2] & 15 : row[c / 2] >> 4;
        const auto bit = static_cast<uint8_t>(0x80 >> ((x + c) & 7));
        mask |= bit;
        planeBits |= kNibblePlanes[op == 4 ? ~src & 15 : src] & (bit * 0x01010101u);
      }
      const std::array<uint8_t, 4> bits = {
          static_cast<uint8_t>(planeBits), static_cast<uint8_t>(planeBits >> 8),
          static_cast<uint8_t>(planeBits >> 16), static_cast<uint8_t>(planeBits >> 24)};
      video_.CombineByte(activePage_, py, static_cast<int>(px >> 3), mask, bits, combine);
    }
  }
}

}  // namespace krox
