// SPDX-License-Identifier: GPL-2.0-or-later
// The scene text format. One statement a line (a block in braces may span lines);
// "# " starts a comment. Colours are #rrggbb (sRGB). Statements:
//   size W H | aspect A (pixel height / width on the screen) | samples N (per axis)
//   camera perspective EX EY EZ TX TY TZ FOV | camera oblique OX OY SCALE DX DY
//   background #TOP [#BOTTOM] | stars SEED COUNT #DIM #MIDDLE #BRIGHT
//   light X Y Z #COLOUR [INTENSITY] [shadow [SOFTNESS]] | ambient #COLOUR [INTENSITY]
//   rim #COLOUR INTENSITY POWER [X Y Z] | outline TAG WIDTH #COLOUR
//   material NAME #COLOUR [top #COLOUR] [specular S SHININESS] [glow G] [flat] [nodither]
//   pin INDEX RGB (EGA levels 0-3 per channel, e.g. 331 pale yellow)
//   dither on|off [PENALTY [STEPS]] (higher penalty: dither only between close colours;
//       STEPS 16 mixes in sixteenths, 4 in quarters only)
//   arrange RGB x16 | arrange NAME.XRP: free palette entries go near these colours, or
//       near those of a picture written beside this one (default: the start palette)
//   palette NAME.XRP: every entry not pinned here takes that picture's colour
//   game-colours: the palette that the start screen's pictures share, the game's own
//       colours (where no pin says otherwise), numbers 1 and 3-6 unmapped
//   unmapped INDEX... : no pixel takes these entries (they stay for the frame)
// Shapes (MAT a material name; "cut SHAPE" removes it from the shapes before it):
//   sphere X Y Z R MAT | ellipsoid X Y Z RX RY RZ MAT | box X Y Z HX HY HZ MAT [round R]
//   capsule X1 Y1 Z1 X2 Y2 Z2 R MAT | cone X1 Y1 Z1 R1 X2 Y2 Z2 R2 MAT
//   cylinder X Y Z R H MAT [round R] | torus X Y Z R r MAT
//   group [PLACE] [blend K] [mirror] { shapes }         mirror: also at -x
//   board [PLACE] pitch P stone HX HY HZ round R MAT { 8 rows like ##.##### }
//   lettering [PLACE] height H depth D bevel B MAT { rect X0 Y0 X1 Y1 [R] |
//       bar X0 Y0 X1 Y1 W | ring CX CY HX HY W | cut ... | advance A }
//   caption "TEXT" [PLACE] height H stroke R MAT
// PLACE: at X Y Z, turn YAW PITCH ROLL (degrees), outline TAG.
#include <cctype>
#include <charconv>
#include <map>

#include "../Picture.h"
#include "Scene.h"
#include "platform/Fonts.h"

namespace krox::scene {

namespace {

struct Token {
  std::string text;
  int line;
  bool quoted;
};

std::vector<Token> Tokenize(const std::string& text) {
  std::vector<Token> tokens;
  int line = 1;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\n') {
      ++line, ++i;
    } else if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (c == '#' &&
               (i + 1 == text.size() || std::isspace(static_cast<unsigned char>(text[i + 1])))) {
      while (i < text.size() && text[i] != '\n') ++i;
    } else if (c == '"') {
      const size_t end = text.find('"', i + 1);
      const size_t stop = end == std::string::npos ? text.size() : end;
      tokens.push_back({text.substr(i + 1, stop - i - 1), line, true});
      i = stop + 1;
    } else if (c == '{' || c == '}') {
      tokens.push_back({std::string(1, c), line, false});
      ++i;
    } else {
      const size_t start = i;
      while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])) &&
             text[i] != '{' && text[i] != '}') {
        ++i;
      }
      tokens.push_back({text.substr(start, i - start), line, false});
    }
  }
  return tokens;
}

float ToLinear(float c) {
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

class Parser {
 public:
  Parser(std::vector<Token> tokens, Scene& scene) : tokens_(std::move(tokens)), scene_(scene) {}

  bool Run(std::string& error) {
    scene_.pinned.fill(-1);
    while (ok_ && pos_ < tokens_.size()) Statement(scene_.root);
    if (ok_ && (scene_.width <= 0 || scene_.height <= 0)) Fail("no size given");
    if (!ok_) error = error_;
    return ok_;
  }

 private:
  bool AtEnd() const { return pos_ >= tokens_.size(); }
  int Line() const {
    return tokens_.empty() ? 0 : tokens_[std::min(pos_, tokens_.size() - 1)].line;
  }
  void Fail(const std::string& what) {
    if (!ok_) return;
    ok_ = false;
    error_ = "line " + std::to_string(Line()) + ": " + what;
  }
  std::string Next() {
    if (AtEnd()) {
      Fail("unexpected end of file");
      return "";
    }
    return tokens_[pos_++].text;
  }
  bool Peek(const char* word) const {
    return !AtEnd() && !tokens_[pos_].quoted && tokens_[pos_].text == word;
  }
  bool Accept(const char* word) {
    if (!Peek(word)) return false;
    ++pos_;
    return true;
  }
  void Expect(const char* word) {
    if (!Accept(word)) Fail(std::string("expected ") + word);
  }
  float Number() {
    const std::string t = Next();
    float value = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (ec != std::errc() || end != t.data() + t.size())
      Fail("expected a number, found \"" + t + "\"");
    return value;
  }
  bool PeekNumber() const {
    if (AtEnd()) return false;
    const std::string& t = tokens_[pos_].text;
    float value;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    return ec == std::errc() && end == t.data() + t.size();
  }
  Vec3 Point() {
    const float x = Number(), y = Number(), z = Number();
    return {x, y, z};
  }
  // sRGB 0-1.
  Vec3 Colour() {
    const std::string t = Next();
    if (t.size() != 7 || t[0] != '#') {
      Fail("expected a colour #rrggbb, found \"" + t + "\"");
      return {};
    }
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(t.data() + 1, t.data() + 7, value, 16);
    if (ec != std::errc() || end != t.data() + 7) Fail("bad colour \"" + t + "\"");
    return {((value >> 16) & 255) / 255.0f, ((value >> 8) & 255) / 255.0f, (value & 255) / 255.0f};
  }
  Vec3 LinearColour() {
    const Vec3 c = Colour();
    return {ToLinear(c.x), ToLinear(c.y), ToLinear(c.z)};
  }
  // An EGA colour as three levels 0-3 (red, green, blue), e.g. 331; -1 on a fault.
  int Levels() {
    const std::string levels = Next();
    if (levels.size() != 3 || levels.find_first_not_of("0123") != std::string::npos) {
      Fail("expected three colour levels 0-3 such as 331, found \"" + levels + "\"");
      return -1;
    }
    return pictures::EgaValue(levels[0] - '0', levels[1] - '0', levels[2] - '0');
  }
  int MaterialRef() {
    const std::string name = Next();
    const auto it = materialIndex_.find(name);
    if (it == materialIndex_.end()) {
      Fail("unknown material \"" + name + "\"");
      return 0;
    }
    return it->second;
  }

  // at / turn / outline, in any order.
  void Place(Node& n) {
    for (;;) {
      if (Accept("at")) n.at = Point();
      else if (Accept("turn")) {
        const float yaw = Number(), pitch = Number(), roll = Number();
        n.rotation = Rotation::FromDegrees(yaw, pitch, roll);
        n.rotated = true;
      } else if (Accept("outline")) n.outlineTag = static_cast<int>(Number());
      else return;
    }
  }

  void Block(Node& group) {
    Expect("{");
    while (ok_ && !Accept("}")) {
      if (AtEnd()) return Fail("missing }");
      Statement(group);
    }
  }

  void Statement(Node& group) {
    const int line = Line();
    const std::string word = Next();
    if (!ok_) return;
    Scene& s = scene_;
    if (word == "size") {
      s.width = static_cast<int>(Number());
      s.height = static_cast<int>(Number());
    } else if (word == "aspect") {
      s.aspect = Number();
    } else if (word == "samples") {
      s.samples = std::clamp(static_cast<int>(Number()), 1, 8);
    } else if (word == "camera") {
      if (Accept("perspective")) {
        s.camera = Scene::CameraKind::Perspective;
        s.eye = Point();
        s.target = Point();
        s.fov = Number();
      } else if (Accept("oblique")) {
        s.camera = Scene::CameraKind::Oblique;
        s.originX = Number(), s.originY = Number(), s.scale = Number();
        s.depthX = Number(), s.depthY = Number();
      } else {
        Fail("camera: perspective or oblique");
      }
    } else if (word == "background") {
      s.backgroundTop = Colour();
      s.backgroundBottom = !AtEnd() && tokens_[pos_].text[0] == '#' ? Colour() : s.backgroundTop;
    } else if (word == "stars") {
      s.stars.seed = static_cast<uint32_t>(Number());
      s.stars.count = static_cast<int>(Number());
      for (Vec3& c : s.stars.colours) c = Colour();
    } else if (word == "light") {
      Light light;
      light.direction = Normalize(Point());
      light.colour = LinearColour();
      if (PeekNumber()) light.colour = light.colour * Number();
      if (Accept("shadow")) {
        light.shadow = true;
        if (PeekNumber()) light.softness = Number();
      }
      s.lights.push_back(light);
    } else if (word == "ambient") {
      s.ambient = LinearColour();
      if (PeekNumber()) s.ambient = s.ambient * Number();
    } else if (word == "rim") {
      const Vec3 colour = LinearColour();
      s.rimColour = colour * Number();
      s.rimPower = Number();
      if (PeekNumber()) s.rimDirection = Point();
    } else if (word == "outline") {
      Outline o;
      o.tag = static_cast<int>(Number());
      o.width = Number();
      o.colour = Colour();
      s.outlines.push_back(o);
    } else if (word == "material") {
      const std::string name = Next();
      Material m;
      m.colour = LinearColour();
      for (;;) {
        if (Accept("top")) m.top = LinearColour(), m.hasTop = true;
        else if (Accept("specular")) m.specular = Number(), m.shininess = Number();
        else if (Accept("flat")) m.flat = true;
        else if (Accept("nodither")) m.dither = false;
        else if (Accept("glow")) m.glow = Number();
        else break;
      }
      materialIndex_[name] = static_cast<int>(s.materials.size());
      s.materials.push_back(m);
    } else if (word == "pin") {
      const int index = static_cast<int>(Number());
      if (index < 0 || index > 15) return Fail("pin INDEX RGB: an index 0-15");
      s.pinned[index] = Levels();
    } else if (word == "arrange") {
      if (!PeekNumber()) {
        s.arrangeFile = Next();
        return;
      }
      for (uint8_t& value : s.arrangeLike) {
        const int v = Levels();
        if (v < 0) return;
        value = static_cast<uint8_t>(v);
      }
    } else if (word == "palette") {
      s.arrangeFile = Next();
      s.takeArrangedPalette = true;
    } else if (word == "game-colours") {
      s.gameColours = true;
    } else if (word == "unmapped") {
      if (!PeekNumber()) return Fail("unmapped INDEX...: at least one index 0-15");
      while (PeekNumber()) {
        const int index = static_cast<int>(Number());
        if (index < 0 || index > 15) return Fail("unmapped INDEX...: indices 0-15");
        s.unmapped[index] = true;
      }
    } else if (word == "dither") {
      const std::string v = Next();
      s.dither = v == "on";
      if (PeekNumber()) s.patternPenalty = Number();
      if (PeekNumber()) s.ditherSteps = static_cast<int>(Number());
    } else {
      --pos_;
      Shape(group);
    }
    (void)line;
  }

  void Shape(Node& group) {
    Node n;
    if (Accept("cut")) n.subtract = true;
    const std::string word = Next();
    if (!ok_) return;
    if (word == "sphere") {
      const Vec3 centre = Point();
      n.shape = shape::Sphere{centre, Number()};
      n.material = MaterialRef();
    } else if (word == "ellipsoid") {
      const Vec3 centre = Point();
      n.shape = shape::Ellipsoid{centre, Point()};
      n.material = MaterialRef();
    } else if (word == "box") {
      const Vec3 centre = Point(), half = Point();
      n.material = MaterialRef();
      const float round = Accept("round") ? Number() : 0;
      n.shape = shape::Box{centre, half, std::min({round, half.x, half.y, half.z})};
    } else if (word == "capsule") {
      const Vec3 a = Point(), b = Point();
      n.shape = shape::Capsule{a, b, Number()};
      n.material = MaterialRef();
    } else if (word == "cone") {
      const Vec3 a = Point();
      const float radiusA = Number();
      const Vec3 b = Point();
      n.shape = shape::Cone{a, radiusA, b, Number()};
      n.material = MaterialRef();
    } else if (word == "cylinder") {
      const Vec3 centre = Point();
      const float radius = Number(), height = Number();
      n.material = MaterialRef();
      n.shape = shape::Cylinder{centre, radius, height, Accept("round") ? Number() : 0};
    } else if (word == "torus") {
      const Vec3 centre = Point();
      const float radius = Number();
      n.shape = shape::Torus{centre, radius, Number()};
      n.material = MaterialRef();
    } else if (word == "group") {
      bool mirrored = false;
      for (;;) {
        Place(n);
        if (Accept("blend")) n.blend = Number();
        else if (Accept("mirror")) mirrored = true;
        else break;
      }
      Block(n);
      if (mirrored) Mirror(n);
    } else if (word == "board") {
      shape::Board board;
      Place(n);
      Expect("pitch");
      board.pitch = Number();
      Expect("stone");
      board.stoneHalf = Point();
      Expect("round");
      board.round = Number();
      n.material = MaterialRef();
      Place(n);
      Expect("{");
      while (ok_ && !Accept("}")) board.rows.push_back(Next());
      if (board.rows.size() != 8) return Fail("a board has 8 rows");
      for (const std::string& row : board.rows) {
        if (row.size() != 8 || row.find_first_not_of("#.") != std::string::npos) {
          return Fail("a board row is 8 cells of # (stone) or . (none)");
        }
      }
      n.shape = std::move(board);
    } else if (word == "lettering") {
      shape::Lettering lettering;
      Place(n);
      Expect("height"), lettering.height = Number();
      Expect("depth"), lettering.depth = Number();
      Expect("bevel"), lettering.bevel = Number();
      n.material = MaterialRef();
      Place(n);
      Letters(lettering);
      n.shape = std::move(lettering);
    } else if (word == "caption") {
      Caption(n);
    } else {
      return Fail("unknown statement \"" + word + "\"");
    }
    group.children.push_back(std::move(n));
  }

  // A mirrored group holds its shapes twice, the second time at -x.
  static void Mirror(Node& n) {
    Node copy;
    copy.children = n.children;
    copy.rotation = Rotation{{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    copy.rotated = true;
    Node original;
    original.children = std::move(n.children);
    n.children.clear();
    n.children.push_back(std::move(original));
    n.children.push_back(std::move(copy));
  }

  // The letters' outlines, x moved on by each `advance`.
  void Letters(shape::Lettering& lettering) {
    Expect("{");
    float pen = 0;
    while (ok_ && !Accept("}")) {
      if (AtEnd()) return Fail("missing }");
      Shape2D s;
      if (Accept("cut")) s.cut = true;
      const std::string word = Next();
      if (word == "advance") {
        pen += Number();
        continue;
      }
      if (word != "rect" && word != "bar" && word != "ring") {
        return Fail("lettering: rect, bar, ring, cut or advance");
      }
      const float a = Number(), b = Number(), c = Number(), d = Number();
      if (word == "rect") {
        s.outline = letter::Rect{a + pen, b, c + pen, d, PeekNumber() ? Number() : 0};
      } else if (word == "bar") {
        s.outline = letter::Bar{a + pen, b, c + pen, d, Number()};
      } else {
        s.outline = letter::Ring{a + pen, b, c, d, Number()};
      }
      lettering.letters.push_back(s);
    }
  }

  // A line of text in the stroked simplex face, as capsules.
  void Caption(Node& n) {
    const std::string text = Next();
    Place(n);
    Expect("height");
    const float height = Number();
    Expect("stroke");
    const float stroke = Number();
    const int material = MaterialRef();
    Place(n);
    const fonts::StrokeFace& face = fonts::kSimplexFace;
    const float unit = height / static_cast<float>(face.capHeight);
    float pen = 0;
    for (unsigned char c : text) {
      const fonts::StrokeGlyph& g = face.glyphs[c];
      Node glyph;
      const fonts::StrokePoint* previous = nullptr;
      for (int i = 0; i < g.pointCount; ++i) {
        const fonts::StrokePoint& p = face.points[g.firstPoint + i];
        if (p.x == fonts::kPenUp) {
          previous = nullptr;
          continue;
        }
        if (previous) {
          Node seg;
          seg.material = material;
          seg.shape =
              shape::Capsule{{pen + previous->x * unit, (face.capHeight - previous->y) * unit, 0},
                             {pen + p.x * unit, (face.capHeight - p.y) * unit, 0},
                             stroke};
          glyph.children.push_back(seg);
        }
        previous = &p;
      }
      if (!glyph.children.empty()) n.children.push_back(std::move(glyph));
      pen += g.advance * unit;
    }
  }

  std::vector<Token> tokens_;
  Scene& scene_;
  size_t pos_ = 0;
  bool ok_ = true;
  std::string error_;
  std::map<std::string, int> materialIndex_;
};

}  // namespace

bool ParseScene(const std::string& text, Scene& scene, std::string& error) {
  scene = Scene{};
  Parser parser(Tokenize(text), scene);
  if (!parser.Run(error)) return false;
  if (scene.materials.empty()) scene.materials.push_back(Material{});
  ComputeBounds(scene.root);
  return true;
}

}  // namespace krox::scene
