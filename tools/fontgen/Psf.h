// SPDX-License-Identifier: GPL-2.0-or-later
// Reads a Linux console font (PSF1 or PSF2, gzip-compressed or plain) with its
// Unicode table, for the font generator.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace fontgen {

struct ConsoleFont {
  int width = 0, height = 0;
  int bytesPerRow = 0;
  std::vector<std::vector<uint8_t>> glyphs;  // height * bytesPerRow bytes each
  std::map<char32_t, int> glyphOf;           // Unicode code point -> glyph index
};

// Throws std::runtime_error with a message naming the file on any fault.
ConsoleFont ReadConsoleFont(const std::string& path);

}  // namespace fontgen
