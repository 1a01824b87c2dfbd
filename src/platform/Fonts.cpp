// SPDX-License-Identifier: GPL-2.0-or-later
// Text layout and rasterising for the carried fonts: the 8 x 8 bitmap font with
// its pixels scaled n x n, and the stroked faces scaled per font and size.
#include "platform/Fonts.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace krox::fonts {
namespace {

// How the stroked sizes 1-10 scale a face, in twelfths: size 4 draws a face at
// its font's own scale, 1 at a third of it, 10 at four times.
constexpr int kSizeTwelfths[11] = {0, 4, 8, 9, 12, 16, 20, 24, 30, 36, 48};

// Pixels per font unit at size 4. They fit the screens the game draws: the small
// font at size 5 has capitals 9 px high and about 7 px per character (rules lines
// of 35 characters within 271 px); the triplex at size 2 writes "Day of Birth: "
// and 30 of its widest capitals (M) within 374 px; the script at size 3 writes
// "Viel Spaß!" within 135 px and "Next Level" from x = 120 to before x = 315.
struct StrokedFont {
  int font;
  const StrokeFace* face;
  double unitsToPixels;
};
const StrokedFont kStrokedFonts[] = {
    {1, &kTriplexFace, 35.0 / 64},  // triplex
    {2, &kSimplexFace, 9.0 / 28},   // small
    {3, &kSimplexFace, 9.0 / 16},   // sans serif
    {5, &kScriptFace, 9.0 / 8},     // script
};

const StrokedFont* FindStroked(int font) {
  for (const StrokedFont& f : kStrokedFonts)
    if (f.font == font) return &f;
  return nullptr;
}

int ClampedSize(int size) { return std::clamp(size, 1, 10); }

// Pixels per sub-unit of a stroked style.
double SubUnitScale(const StrokedFont& f, int size) {
  return f.unitsToPixels * kSizeTwelfths[ClampedSize(size)] / 12.0 / kSubUnits;
}

int Round(double v) { return static_cast<int>(std::lround(v)); }

const StrokeGlyph& GlyphOf(const StrokeFace& face, char c) {
  return face.glyphs[static_cast<unsigned char>(c)];
}

long AdvanceOf(const StrokeFace& face, std::string_view text) {
  long sum = 0;
  for (char c : text) sum += GlyphOf(face, c).advance;
  return sum;
}

// Places pixels of horizontal text (u across, v down from the box's top-left
// corner) on the screen; vertical text turns the box a quarter left, so that it
// reads upwards with its top-left corner still at (x, y).
class Placer {
 public:
  Placer(const TextStyle& style, int x, int y, int width, PixelSink& sink)
      : vertical_(style.direction == 1), x_(x), y_(y), width_(width), sink_(sink) {}

  void Plot(int u, int v) {
    if (vertical_) sink_.Plot(x_ + v, y_ + width_ - u);
    else sink_.Plot(x_ + u, y_ + v);
  }

  // Eight pixels of a row at (u, v), bit 7 the first.
  void PlotRow(int u, int v, uint8_t bits) {
    if (vertical_) {
      for (int i = 0; i < 8; ++i) {
        if (bits & (0x80 >> i)) Plot(u + i, v);
      }
    } else {
      sink_.PlotRow(x_ + u, y_ + v, bits);
    }
  }

  // A line with both end points, stepping one pixel at a time along its longer axis.
  void Line(int u1, int v1, int u2, int v2) {
    int du = std::abs(u2 - u1), dv = -std::abs(v2 - v1);
    int su = u1 < u2 ? 1 : -1, sv = v1 < v2 ? 1 : -1;
    int error = du + dv;
    for (;;) {
      Plot(u1, v1);
      if (u1 == u2 && v1 == v2) return;
      int e2 = 2 * error;
      if (e2 >= dv) error += dv, u1 += su;
      if (e2 <= du) error += du, v1 += sv;
    }
  }

 private:
  bool vertical_;
  int x_, y_, width_;
  PixelSink& sink_;
};

void DrawBitmap(const TextStyle& style, std::string_view text, Placer& placer) {
  int n = ClampedSize(style.size);
  for (size_t i = 0; i < text.size(); ++i) {
    const uint8_t* rows = kBitmapFont[static_cast<unsigned char>(text[i])];
    int left = static_cast<int>(i) * 8 * n;
    if (n == 1) {
      for (int row = 0; row < 8; ++row) {
        if (rows[row]) placer.PlotRow(left, row, rows[row]);
      }
      continue;
    }
    for (int row = 0; row < 8; ++row)
      for (int col = 0; col < 8; ++col)
        if (rows[row] & (0x80 >> col))
          for (int dv = 0; dv < n; ++dv)
            for (int du = 0; du < n; ++du) placer.Plot(left + col * n + du, row * n + dv);
  }
}

void DrawStroked(const StrokedFont& font, const TextStyle& style, std::string_view text,
                 Placer& placer) {
  const StrokeFace& face = *font.face;
  double scale = SubUnitScale(font, style.size);
  int height = Round(face.capHeight * scale);
  int descent = height * 5 / 4 - height;
  long pen = 0;
  for (char c : text) {
    const StrokeGlyph& g = GlyphOf(face, c);
    if (g.advance == 0) continue;
    auto u = [&](int sx) { return Round((pen + sx) * scale); };
    auto v = [&](int sy) {
      if (face.fitDescent == 0 || sy <= face.capHeight) return Round(sy * scale);
      return height + Round(static_cast<double>(sy - face.capHeight) * descent / face.fitDescent);
    };
    bool penDown = false;
    int lastU = 0, lastV = 0;
    for (int i = 0; i < g.pointCount; ++i) {
      const StrokePoint& p = face.points[g.firstPoint + i];
      if (p.x == kPenUp) {
        penDown = false;
        continue;
      }
      int pu = u(p.x), pv = v(p.y);
      if (penDown) placer.Line(lastU, lastV, pu, pv);
      else placer.Plot(pu, pv);  // a stroke of one point is a dot
      lastU = pu, lastV = pv, penDown = true;
    }
    if (g.fill[0] <= g.fill[2])
      for (int pv = v(g.fill[1]); pv <= v(g.fill[3]); ++pv)
        for (int pu = u(g.fill[0]); pu <= u(g.fill[2]); ++pu) placer.Plot(pu, pv);
    pen += g.advance;
  }
}

}  // namespace

bool IsStrokedFont(int font) { return FindStroked(font) != nullptr; }

int TextWidth(const TextStyle& style, std::string_view text) {
  if (const StrokedFont* f = FindStroked(style.font))
    return Round(AdvanceOf(*f->face, text) * SubUnitScale(*f, style.size));
  return 8 * ClampedSize(style.size) * static_cast<int>(text.size());
}

int TextHeight(const TextStyle& style, std::string_view) {
  if (const StrokedFont* f = FindStroked(style.font))
    return Round(f->face->capHeight * SubUnitScale(*f, style.size));
  return 8 * ClampedSize(style.size);
}

void DrawText(const TextStyle& style, int x, int y, std::string_view text, PixelSink& sink) {
  const StrokedFont* f = FindStroked(style.font);
  // A vertical bitmap text's last column of pixels is one short of its width.
  int turnWidth = TextWidth(style, text) - (f ? 0 : 1);
  Placer placer(style, x, y, turnWidth, sink);
  if (f) DrawStroked(*f, style, text, placer);
  else DrawBitmap(style, text, placer);
}

}  // namespace krox::fonts
