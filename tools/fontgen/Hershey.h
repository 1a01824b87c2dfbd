// SPDX-License-Identifier: GPL-2.0-or-later
// Hershey fonts for the font generator: reading .jhf files and building a code
// page 437 stroked face from one (umlauts, sharp s, bullet and mended glyphs).
#pragma once
#include <array>
#include <string>
#include <vector>

namespace fontgen {

struct Point {
  double x, y;  // font units; y grows downwards
};

struct Glyph {
  bool present = false;
  double left = 0, right = 0;  // the advance runs from left to right
  std::vector<std::vector<Point>> strokes;
  bool filled = false;
  double fill[4] = {0, 0, 0, 0};  // a filled rectangle x1, y1, x2, y2
};

// The glyphs of a .jhf file in order, from ASCII 32 on. Throws std::runtime_error
// naming the file when it is missing or malformed.
std::vector<Glyph> ReadHersheyFile(const std::string& path);

enum class FaceStyle { Roman, Triplex, Script };

struct Face {
  std::array<Glyph, 256> glyphs;  // by code page 437 code
  double capTop = 0, baseline = 0;
  // The deepest descender below the baseline, for faces whose descenders are fitted
  // into text fields; 0 for a face that keeps them as they are.
  double fitDescent = 0;
};

// Builds a code page 437 face from the glyphs of a .jhf file.
Face BuildFace(const std::vector<Glyph>& ascii, FaceStyle style);

}  // namespace fontgen
