// The fonts the program carries: font 0, the 8 x 8 bitmap font in code page 437,
// and the stroked fonts 1 triplex, 2 small, 3 sans serif and 5 script. Their data
// is generated at build time; no font file is read at run time.
#pragma once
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

}  // namespace fonts
}  // namespace krox
