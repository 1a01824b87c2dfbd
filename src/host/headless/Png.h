// SPDX-License-Identifier: GPL-2.0-or-later
// Writes pictures as PNG files: RGB, or 16 colours as a 4-bit indexed image. A
// failure's message names the file and the host's reason once ("cannot write F: No
// space left on device"); libpng itself prints nothing.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace krox {

class OutputFile;

// `pixels` holds width x height colours 0xRRGGBB, row by row.
bool WritePng(const std::string& path, const std::vector<uint32_t>& pixels, int width, int height,
              std::string* error);
// The same into a file the caller has opened.
bool WritePng(OutputFile& file, const std::vector<uint32_t>& pixels, int width, int height,
              std::string* error);

// `nibbles` holds height rows of (width + 1) / 2 bytes, two colour numbers a byte (the
// left pixel in the high nibble), `palette` their colours 0xRRGGBB. Written 4 bits per
// pixel at a fast compression level: a tenth of the time of the RGB picture, the same
// pixels when decoded.
bool WriteIndexedPng(const std::string& path, const std::vector<uint8_t>& nibbles,
                     const std::array<uint32_t, 16>& palette, int width, int height,
                     std::string* error);

}  // namespace krox
