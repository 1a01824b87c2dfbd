// SPDX-License-Identifier: GPL-2.0-or-later
// PNG files for the picture tools: read any PNG as full colour, write a picture
// as an indexed PNG with its 16 EGA colours.
#pragma once
#include <string>
#include <vector>

#include "Picture.h"

namespace krox::pictures {

// A full-colour image, 0xRRGGBB row by row from the top.
struct RgbImage {
  int width = 0, height = 0;
  std::vector<Rgb> pixels;
  Rgb At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// What a PNG file holds. An indexed PNG of at most 16 colours, all of them EGA
// colours, also gives its indices as they stand (`indexed`), so that a picture
// edited in a paint program keeps the order of its palette.
struct PngContents {
  RgbImage image;  // transparency is laid on black
  bool indexed = false;
  std::vector<uint8_t> indices;       // width * height, when indexed
  std::array<uint8_t, 16> palette{};  // EGA values of the PNG's entries, when indexed
};

bool ReadPng(const std::string& path, PngContents& contents, std::string& error);
// Writes the picture as an 8-bit indexed PNG with a 16-entry palette.
bool WritePicturePng(const std::string& path, const Picture& picture, std::string& error);
// Writes a full-colour image (for looking at renders before reduction).
bool WriteRgbPng(const std::string& path, const RgbImage& image, std::string& error);

}  // namespace krox::pictures
