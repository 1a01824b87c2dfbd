// SPDX-License-Identifier: GPL-2.0-or-later
// Hershey .jhf reading and the composition of the code page 437 letters the
// files lack: umlauts from their base letters and the font's own i-dot, a drawn
// sharp s, the bullet square, the vertical bar and accented letters' base forms.
#include "Hershey.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <stdexcept>

namespace fontgen {
namespace {

constexpr int kAsciiGlyphs = 95;  // 32..126; a 96th glyph, where present, is a degree ring

struct Box {
  double x1 = std::numeric_limits<double>::max(), y1 = x1;
  double x2 = std::numeric_limits<double>::lowest(), y2 = x2;
  void Add(const Point& p) {
    x1 = std::min(x1, p.x), y1 = std::min(y1, p.y);
    x2 = std::max(x2, p.x), y2 = std::max(y2, p.y);
  }
  bool empty() const { return x1 > x2; }
};

Box Extent(const std::vector<std::vector<Point>>& strokes) {
  Box box;
  for (const auto& stroke : strokes)
    for (const Point& p : stroke) box.Add(p);
  return box;
}

Glyph ParseRecord(const std::string& record, const std::string& path) {
  auto fail = [&]() {
    return std::runtime_error(path + ": malformed glyph record \"" + record + "\"");
  };
  int count = std::stoi(record.substr(5, 3));
  if (count < 1 || record.size() < 8 + 2 * static_cast<size_t>(count)) throw fail();
  Glyph g;
  g.present = true;
  g.left = record[8] - 'R';
  g.right = record[9] - 'R';
  std::vector<Point> stroke;
  for (int i = 1; i < count; ++i) {
    char a = record[8 + 2 * i], b = record[9 + 2 * i];
    if (a == ' ' && b == 'R') {
      if (!stroke.empty()) g.strokes.push_back(std::move(stroke));
      stroke.clear();
    } else {
      stroke.push_back({static_cast<double>(a - 'R'), static_cast<double>(b - 'R')});
    }
  }
  if (!stroke.empty()) g.strokes.push_back(std::move(stroke));
  return g;
}

void Transform(Glyph& g, auto&& map) {
  for (auto& stroke : g.strokes)
    for (Point& p : stroke) p = map(p);
}

// A Roman-style sharp s: a stem that bends into a small upper bowl, then a larger
// lower bowl that ends near the stem on the baseline.
Glyph SharpS(FaceStyle style) {
  const std::vector<Point> stem = {{-6, 9}, {-6, -6}};
  const std::vector<Point> upper = {{-6, -6}, {-5, -9}, {-4, -11}, {-2, -12}, {1, -12}, {3, -11},
                                    {4, -10}, {5, -8},  {5, -6},   {4, -5},   {3, -4},  {0, -3}};
  const std::vector<Point> lower = {{0, -3}, {3, -2}, {5, 0}, {6, 2}, {6, 5},
                                    {5, 7},  {4, 8},  {2, 9}, {0, 9}, {-2, 8}};
  Glyph g;
  g.present = true;
  g.left = -9;
  g.right = 9;
  auto shifted = [](const std::vector<Point>& s, double dx) {
    std::vector<Point> out = s;
    for (Point& p : out) p.x += dx;
    return out;
  };
  if (style == FaceStyle::Triplex) {
    // Heavy stem, doubled curves and a foot serif, as the triplex letters have.
    for (double dx : {-1.0, 0.0, 1.0}) g.strokes.push_back(shifted(stem, dx));
    for (double dx : {0.0, 1.0}) {
      g.strokes.push_back(shifted(upper, dx));
      g.strokes.push_back(shifted(lower, dx));
    }
    g.strokes.push_back({{-9, 9}, {-3, 9}});
    g.left = -11;
    g.right = 10;
  } else {
    g.strokes = {stem, upper, lower};
  }
  if (style == FaceStyle::Script) {
    // Slant it like the script letters.
    Transform(g, [](Point p) { return Point{p.x + (9 - p.y) * 0.3, p.y}; });
    Box box = Extent(g.strokes);
    g.left = box.x1 - 2;
    g.right = box.x2 + 1;
  }
  return g;
}

class FaceBuilder {
 public:
  FaceBuilder(const std::vector<Glyph>& ascii, FaceStyle style) : style_(style) {
    for (int i = 0; i < kAsciiGlyphs; ++i) face_.glyphs[32 + i] = ascii[i];
    if (ascii.size() > kAsciiGlyphs) face_.glyphs[248] = ascii[kAsciiGlyphs];
    Box capitals = Extent(At('H').strokes);
    face_.capTop = capitals.y1;
    face_.baseline = capitals.y2;
    xTop_ = Extent(At('x').strokes).y1;
    LowerDotsToCapLine('i');
    LowerDotsToCapLine('j');
    for (const auto& stroke : At('i').strokes) {
      bool aboveX =
          std::all_of(stroke.begin(), stroke.end(), [&](const Point& p) { return p.y < xTop_; });
      (aboveX ? dot_ : dotlessI_.strokes).push_back(stroke);
    }
    if (dot_.empty()) throw std::runtime_error("the font's i has no dot to make umlauts from");
    dotlessI_.present = true;
    dotlessI_.left = At('i').left;
    dotlessI_.right = At('i').right;
  }

  Face Build() {
    MendWidths();
    face_.glyphs[132] = Umlaut(At('a'), false);
    face_.glyphs[148] = Umlaut(At('o'), false);
    face_.glyphs[129] = Umlaut(At('u'), false);
    face_.glyphs[137] = Umlaut(At('e'), false);
    face_.glyphs[139] = Umlaut(dotlessI_, false);
    face_.glyphs[152] = Umlaut(At('y'), false);
    face_.glyphs[142] = Umlaut(At('A'), true);
    face_.glyphs[153] = Umlaut(At('O'), true);
    face_.glyphs[154] = Umlaut(At('U'), true);
    face_.glyphs[225] = SharpS(style_);
    face_.glyphs[254] = Bullet();
    face_.glyphs[179] = VerticalBar();
    face_.glyphs[255] = At(' ');  // no-break space
    // Accented letters without a composed form show their base letter.
    constexpr const char kBase[] = "C.ea.aace.e.ii.AE..o.ouu........aiounN";  // 128..165, '.': none
    static_assert(sizeof kBase == 165 - 128 + 2);
    for (int code = 128; code <= 165; ++code) {
      char base = kBase[code - 128];
      if (base != '.' && !face_.glyphs[code].present) face_.glyphs[code] = At(base);
    }
    if (style_ != FaceStyle::Script) {
      Box all;
      for (const Glyph& g : face_.glyphs) {
        Box box = Extent(g.strokes);
        if (!box.empty()) all.Add({box.x1, box.y1}), all.Add({box.x2, box.y2});
      }
      face_.fitDescent = all.y2 - face_.baseline;
    }
    return face_;
  }

 private:
  const Glyph& At(char c) const { return face_.glyphs[static_cast<unsigned char>(c)]; }

  // The simplex i and j dots poke a unit above the cap line, the top of the text
  // box; they move down onto it (and so do the umlaut dots made from them).
  void LowerDotsToCapLine(char c) {
    Glyph& g = face_.glyphs[static_cast<unsigned char>(c)];
    for (auto& stroke : g.strokes) {
      bool aboveX =
          std::all_of(stroke.begin(), stroke.end(), [&](const Point& p) { return p.y < xTop_; });
      double top = Extent({stroke}).y1;
      if (aboveX && top < face_.capTop)
        for (Point& p : stroke) p.y += face_.capTop - top;
    }
  }

  // A glyph whose advance is zero or negative (the Roman triplex J) gets its
  // stroke extent plus a two-unit side bearing.
  void MendWidths() {
    for (int code = 33; code < 127; ++code) {
      Glyph& g = face_.glyphs[code];
      if (g.right > g.left || g.strokes.empty()) continue;
      Box box = Extent(g.strokes);
      g.left = box.x1 - 2;
      g.right = box.x2 + 2;
    }
  }

  // Two of the font's own i-dots over the base letter. Capitals are lowered
  // towards the baseline so that their dots stay below the cap line: text stays
  // inside the box from the cap line down, which text fields rely on when they
  // paint over old text.
  Glyph Umlaut(const Glyph& base, bool capital) const {
    Glyph g = base;
    Box dotBox = Extent(dot_);
    double dotHeight = dotBox.y2 - dotBox.y1, dotWidth = dotBox.x2 - dotBox.x1;
    double dotDy = 0;
    double regionTop = xTop_;
    if (capital) {
      double letterTop = face_.capTop + dotHeight + std::max(1.5, dotHeight * 0.75);
      double top = Extent(g.strokes).y1;
      double k = (face_.baseline - letterTop) / (face_.baseline - top);
      Transform(g, [&](Point p) {
        return Point{p.x, face_.baseline - (face_.baseline - p.y) * k};
      });
      dotDy = face_.capTop - dotBox.y1;
      regionTop = letterTop;
    }
    // Centre the dots over the upper half of the letter's body.
    double regionBottom = regionTop + (face_.baseline - regionTop) / 2;
    Box upper, all = Extent(g.strokes);
    for (const auto& stroke : g.strokes)
      for (const Point& p : stroke)
        if (p.y >= regionTop - 1 && p.y <= regionBottom) upper.Add(p);
    if (upper.empty()) upper = all;
    double centre = (upper.x1 + upper.x2) / 2;
    double half = std::max(0.25 * (all.x2 - all.x1), dotWidth + 2);
    double dotCentre = (dotBox.x1 + dotBox.x2) / 2;
    for (double side : {-1.0, 1.0}) {
      for (std::vector<Point> stroke : dot_) {
        for (Point& p : stroke) p = {p.x - dotCentre + centre + side * half, p.y + dotDy};
        g.strokes.push_back(std::move(stroke));
      }
    }
    return g;
  }

  // A filled square on the middle of the x-height.
  Glyph Bullet() const {
    double body = face_.baseline - xTop_;
    double side = std::round(body * 0.7), middle = xTop_ + body / 2;
    Glyph g;
    g.present = true;
    g.filled = true;
    g.fill[0] = -side / 2;
    g.fill[1] = middle - side / 2;
    g.fill[2] = side / 2;
    g.fill[3] = middle + side / 2;
    g.left = -side / 2 - 3;
    g.right = side / 2 + 3;
    return g;
  }

  // The cursor mark of text fields: a bar from the cap line to the deepest descender.
  Glyph VerticalBar() const {
    Glyph g = At('|');
    double bottom = face_.baseline;
    for (const Glyph& other : face_.glyphs) bottom = std::max(bottom, Extent(other.strokes).y2);
    g.strokes = {{{0, face_.capTop}, {0, bottom}}};
    return g;
  }

  FaceStyle style_;
  Face face_;
  double xTop_ = 0;
  std::vector<std::vector<Point>> dot_;
  Glyph dotlessI_;
};

}  // namespace

std::vector<Glyph> ReadHersheyFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot open the Hershey font " + path);
  std::vector<Glyph> glyphs;
  std::string line, record;
  auto needed = [](const std::string& r) -> size_t {
    if (r.size() < 8) return 8;
    int count = std::atoi(r.substr(5, 3).c_str());
    return 8 + 2 * static_cast<size_t>(std::max(count, 1));
  };
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (record.empty() && line.empty()) continue;
    record += line;  // long records may continue on the next line
    if (record.size() < needed(record)) continue;
    glyphs.push_back(ParseRecord(record, path));
    record.clear();
  }
  if (!record.empty()) throw std::runtime_error(path + ": the file ends inside a glyph");
  if (glyphs.size() < kAsciiGlyphs)
    throw std::runtime_error(path + ": has " + std::to_string(glyphs.size()) +
                             " glyphs, not the 95 of ASCII 32..126");
  return glyphs;
}

Face BuildFace(const std::vector<Glyph>& ascii, FaceStyle style) {
  return FaceBuilder(ascii, style).Build();
}

}  // namespace fontgen
