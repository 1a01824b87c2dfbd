// SPDX-License-Identifier: GPL-2.0-or-later
// The fonts the program carries: font 0, the 8 x 8 bitmap font in code page 437,
// and the stroked fonts 1 triplex, 2 small, 3 sans serif and 5 script. Their data
// is generated at build time; no font file is read at run time.
#pragma once
#include <cstdint>
#include <string_view>

namespace krox {

// A text style after settextstyle has checked it: font 0-5 (0 bitmap), direction 0
// horizontal or 1 vertical (rotated 90 degrees, reading upwards), size 1-10.
struct TextStyle {
  int font = 0;
  int direction = 0;
  int size = 1;
};

// Receives the pixels of drawn text; the graphics service clips and colours them.
class PixelSink {
 public:
  virtual ~PixelSink() = default;
  virtual void Plot(int x, int y) = 0;
  // The pixels of `bits` in row y from x on (bit 7 at x): a glyph row of the 8 x 8 font.
  virtual void PlotRow(int x, int y, uint8_t bits) {
    for (int i = 0; i < 8; ++i) {
      if (bits & (0x80 >> i)) Plot(x + i, y);
    }
  }
};

namespace fonts {

// Whether the program carries stroked font `font` (1, 2, 3 and 5).
bool IsStrokedFont(int font);

// Width and height in pixels of `text` (code page 437) as DrawText draws it.
int TextWidth(const TextStyle& style, std::string_view text);
int TextHeight(const TextStyle& style, std::string_view text);

// Draws `text` with the top-left corner of its box at (x, y), transparently: only
// the glyphs' pixels reach the sink.
void DrawText(const TextStyle& style, int x, int y, std::string_view text, PixelSink& sink);

// --- the glyph data, written by the build's font generator (tools/fontgen) ---

// Code page 437 in 8 x 8 cells: eight rows, bit 7 of a row byte is the leftmost pixel.
extern const uint8_t kBitmapFont[256][8];

// Stroked glyph coordinates are in sub-units, kSubUnits to a font unit (a Hershey
// coordinate step): x from the glyph's left edge, y down from the cap line, so the
// baseline lies at y = capHeight.
inline constexpr int kSubUnits = 8;
struct StrokePoint {
  int16_t x, y;  // x == kPenUp ends a stroke: the pen lifts before the next point
};
inline constexpr int16_t kPenUp = -32768;

struct StrokeGlyph {
  uint16_t firstPoint = 0, pointCount = 0;  // its points in the face's point list
  int16_t advance = 0;                      // 0: the code has no glyph and draws nothing
  int16_t fill[4] = {0, 0, -1, -1};         // a filled rectangle x1, y1, x2, y2 (none when x1 > x2)
};

struct StrokeFace {
  const StrokeGlyph* glyphs;  // 256, by code page 437 code
  const StrokePoint* points;
  int capHeight;  // cap line to baseline, in sub-units
  // When not 0: the deepest descender below the baseline, in sub-units. Such a face
  // draws its descenders squeezed into the box a quarter taller than the capitals
  // that text fields paint behind their text, so that rewriting a field wipes them.
  int fitDescent;
};
extern const StrokeFace kTriplexFace;  // Roman triplex
extern const StrokeFace kSimplexFace;  // Roman simplex: the small and sans serif fonts
extern const StrokeFace kScriptFace;   // script simplex

}  // namespace fonts
}  // namespace krox
