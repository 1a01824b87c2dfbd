// SPDX-License-Identifier: GPL-2.0-or-later
// A 16-colour picture as the start screen shows it, its EGA colours, and the
// picture file (.XRP) that carries it.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace krox::pictures {

// The largest picture a page holds: 80 bytes (640 pixels) by 350 rows.
inline constexpr int kMaxWidth = 640, kMaxHeight = 350;

// 8 bits per channel, 0xRRGGBB.
using Rgb = uint32_t;

// An EGA colour value 0-63: bits 0, 1, 2 are blue, green and red at two thirds of
// full intensity, bits 3, 4, 5 the same channels at one third; a channel is
// 0, 85, 170 or 255.
Rgb EgaRgb(uint8_t value);
// The EGA colour value of levels 0-3 (0, 85, 170, 255) per channel.
uint8_t EgaValue(int red, int green, int blue);
// The EGA value of an exact EGA colour, or -1 when `rgb` is none of the 64.
int ExactEgaValue(Rgb rgb);

// A picture of palette indices 0-15, row by row from the top.
struct Picture {
  std::array<uint8_t, 16> palette{};  // EGA colour value of each index
  int width = 0, height = 0;          // width a multiple of 8
  std::vector<uint8_t> pixels;        // width * height indices
  uint8_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Picture file, all numbers 16-bit unsigned, low byte first:
//   0        signature 4Bh ("K")
//   1..16    palette: the EGA colour value (0-63) of colour index 0..15
//   17..18   W, bytes per row and plane: the picture is 8 * W pixels wide
//   19..20   H, rows
//   21..     H rows from the top, each four plane blocks of W bytes in the order
//            plane 0..3; plane p holds bit p of every pixel's colour index, bit 7 of a
//            byte is the leftmost of its 8 pixels. The game reads nothing after the
//            last row.
inline constexpr uint8_t kSignature = 0x4B;
inline constexpr size_t kHeaderBytes = 21;

// Encodes a picture (width a multiple of 8) as the bytes of its file.
std::vector<uint8_t> EncodeXrp(const Picture& picture);
// Decodes a file's bytes; on a fault returns false and says what is wrong in `error`
// (wrong signature, a short header or rows, a palette value above 63, a picture
// larger than the screen).
bool DecodeXrp(const std::vector<uint8_t>& bytes, Picture& picture, std::string& error);

// Whole files; false with a message on failure.
bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);
bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);

}  // namespace krox::pictures
