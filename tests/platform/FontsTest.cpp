// SPDX-License-Identifier: GPL-2.0-or-later
// The carried fonts through the graphics service: style selection, transparency,
// text sizes against what is drawn, the sizes the game's screens need, and the
// glyphs composed or drawn for code page 437.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Graphics.h"
#include "platform/Video.h"

namespace krox {
namespace {

constexpr int kTriplex = 1, kSmall = 2, kSansSerif = 3, kScript = 5;

struct Box {
  int x1 = 1 << 20, y1 = 1 << 20, x2 = -1, y2 = -1;
  bool empty() const { return x2 < 0; }
};

class FontsTest : public ::testing::Test {
 protected:
  FontsTest() : graphics(video) {
    graphics.initgraph(Graphics::kVga, 1);
    for (int font : {kTriplex, kSmall, kSansSerif, kScript}) graphics.registerbgifont(font);
    graphics.setcolor(15);
  }

  // The pixels of page 0 that are not colour 0.
  Box Drawn() const {
    Box box;
    for (int y = 0; y < Video::kHeight; ++y)
      for (int x = 0; x < Video::kWidth; ++x)
        if (video.Pixel(0, x, y) != 0) {
          box.x1 = std::min(box.x1, x), box.y1 = std::min(box.y1, y);
          box.x2 = std::max(box.x2, x), box.y2 = std::max(box.y2, y);
        }
    return box;
  }

  std::vector<uint8_t> Page() const {
    std::vector<uint8_t> pixels;
    for (int y = 0; y < Video::kHeight; ++y)
      for (int x = 0; x < Video::kWidth; ++x) pixels.push_back(video.Pixel(0, x, y));
    return pixels;
  }

  // Draws `text` alone on a cleared page 0 and returns the page.
  std::vector<uint8_t> Render(int font, int size, std::string_view text, int x = 20, int y = 30) {
    video.ClearPage(0);
    graphics.settextstyle(font, 0, size);
    graphics.outtextxy(x, y, text);
    return Page();
  }

  Box RenderBox(int font, int size, std::string_view text, int x = 20, int y = 30) {
    Render(font, size, text, x, y);
    return Drawn();
  }

  Video video;
  Graphics graphics;
};

const std::string kSample =
    "Krox 3.2 Stra\xE1"
    "e \x84\x94\x81 Jg|";

TEST_F(FontsTest, RegistersOnlyTheStrokedFonts) {
  Video other;
  Graphics fresh(other);
  for (int font : {1, 2, 3, 5}) EXPECT_EQ(fresh.registerbgifont(font), font);
  for (int font : {-1, 0, 4, 6, 10, 40}) EXPECT_LT(fresh.registerbgifont(font), 0) << font;
}

TEST_F(FontsTest, BadStylesFallBackToTheBitmapFontAtSizeOne) {
  std::vector<uint8_t> reference = Render(0, 1, kSample);
  ASSERT_NE(reference, std::vector<uint8_t>(reference.size(), 0));
  EXPECT_EQ(Render(10, 10, kSample), reference) << "font 10 is never registered";
  EXPECT_EQ(graphics.textwidth(kSample), 8 * static_cast<int>(kSample.size()));
  EXPECT_EQ(graphics.textheight(kSample), 8);
  EXPECT_EQ(Render(0, 0, kSample), reference) << "size 0 draws like size 1";
  EXPECT_EQ(Render(4, 3, kSample), reference) << "no font 4";

  Video other;
  Graphics unregistered(other);
  unregistered.settextstyle(kTriplex, 0, 5);
  EXPECT_EQ(unregistered.textStyle().font, 0);
  EXPECT_EQ(unregistered.textStyle().size, 1);

  EXPECT_EQ(Render(kTriplex, 25, "Hj"), Render(kTriplex, 10, "Hj")) << "sizes above 10 clamp";
  EXPECT_EQ(Render(0, 12, "Hj"), Render(0, 10, "Hj"));
}

TEST_F(FontsTest, BitmapSizeScalesEachPixel) {
  std::vector<uint8_t> one = Render(0, 1, "A\xB3");
  std::vector<uint8_t> three = Render(0, 3, "A\xB3", 20, 30);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x)
      for (int d = 0; d < 9; ++d)
        ASSERT_EQ(three[(30 + 3 * y + d / 3) * Video::kWidth + 20 + 3 * x + d % 3],
                  one[(30 + y) * Video::kWidth + 20 + x])
            << x << "," << y;
}

TEST_F(FontsTest, TextIsTransparentAndStaysOnTheActivePage) {
  for (int font : {0, kTriplex, kSmall, kSansSerif, kScript}) {
    graphics.setactivepage(0);
    graphics.setfillstyle(1, 4);
    graphics.bar(0, 0, Graphics::kMaxX, Graphics::kMaxY);
    graphics.setactivepage(1);
    graphics.cleardevice();
    graphics.setactivepage(0);
    graphics.settextstyle(font, 0, 3);
    graphics.setcolor(14);
    graphics.outtextxy(10, 100, kSample);
    int lit = 0;
    for (int y = 0; y < Video::kHeight; ++y)
      for (int x = 0; x < Video::kWidth; ++x) {
        uint8_t p = video.Pixel(0, x, y);
        ASSERT_TRUE(p == 4 || p == 14) << "font " << font << " at " << x << "," << y;
        lit += p == 14;
        ASSERT_EQ(video.Pixel(1, x, y), 0) << "font " << font;
      }
    EXPECT_GT(lit, 50) << "font " << font;
  }
}

TEST_F(FontsTest, TextOffTheScreenIsClipped) {
  for (int font : {0, kTriplex, kScript}) {
    video.ClearPage(0);
    graphics.settextstyle(font, 0, 10);
    graphics.outtextxy(600, 320, "MMMM");
    graphics.outtextxy(-30000, -30000, "MMMM");
    Box box = Drawn();
    ASSERT_FALSE(box.empty()) << font;
    EXPECT_GE(box.x1, 600);
    EXPECT_GE(box.y1, 320);
  }
}

// The 8 x 8 font at size 1 lands a glyph row at a time: at every offset within a plane
// byte, over a background it must leave alone, and cut at each edge of the screen, it
// gives exactly the glyph's bits, pixel by pixel.
TEST_F(FontsTest, BitmapRowsLandAsTheGlyphBitsAtAnyPosition) {
  const std::string text = "A\xDB\x01g";  // letters, a full block, a face, a descender
  struct Case {
    int x, y;
  };
  std::vector<Case> cases = {{-7, 10},   {-3, -5},  {0, 0},    {605, 342},
                             {609, 100}, {613, -2}, {300, 346}};
  for (int x = 40; x < 48; ++x) cases.push_back({x, 60});
  for (const Case& c : cases) {
    for (const int colour : {15, 9, 0}) {
      SCOPED_TRACE("at " + std::to_string(c.x) + "," + std::to_string(c.y) + " colour " +
                   std::to_string(colour));
      graphics.setfillstyle(1, 6);
      graphics.bar(0, 0, Graphics::kMaxX, Graphics::kMaxY);
      graphics.settextstyle(0, 0, 1);
      graphics.setcolor(colour);
      graphics.outtextxy(c.x, c.y, text);
      for (int y = 0; y < Video::kHeight; ++y) {
        for (int x = 0; x < Video::kWidth; ++x) {
          const int u = x - c.x, v = y - c.y;
          const int ch = u >= 0 ? u / 8 : -1;
          const bool lit =
              ch >= 0 && ch < static_cast<int>(text.size()) && v >= 0 && v < 8 &&
              (fonts::kBitmapFont[static_cast<uint8_t>(text[ch])][v] & (0x80 >> (u % 8)));
          ASSERT_EQ(video.Pixel(0, x, y), lit ? colour : 6) << x << "," << y;
        }
      }
    }
  }
}

// textwidth bounds the drawing on the right with no more than a side bearing to
// spare; capitals reach from the top of the box to the baseline at textheight, and
// descenders stay inside the box a quarter taller that text fields paint.
TEST_F(FontsTest, TextSizesMatchWhatIsDrawn) {
  struct Case {
    int font, size;
  };
  const Case cases[] = {{0, 1},          {0, 2},        {0, 5},          {kTriplex, 1},
                        {kTriplex, 2},   {kTriplex, 5}, {kTriplex, 10},  {kSmall, 4},
                        {kSmall, 5},     {kSmall, 7},   {kSansSerif, 1}, {kSansSerif, 4},
                        {kSansSerif, 9}, {kScript, 1},  {kScript, 3},    {kScript, 6}};
  const int x = 12, y = 40;
  for (const Case& c : cases) {
    SCOPED_TRACE("font " + std::to_string(c.font) + " size " + std::to_string(c.size));
    bool bitmap = c.font == 0;
    Box caps = RenderBox(c.font, c.size, "HEH", x, y);
    int width = graphics.textwidth("HEH"), height = graphics.textheight("HEH");
    ASSERT_FALSE(caps.empty());
    // The bitmap cells keep their bottom row free; the strokes end on the baseline.
    EXPECT_EQ(caps.y1, y) << "capitals start at the top of the box";
    EXPECT_EQ(caps.y2, bitmap ? y + height * 7 / 8 - 1 : y + height) << "and end on the baseline";
    EXPECT_GE(caps.x1, x);
    EXPECT_LE(caps.x2, x + width);
    EXPECT_GE(caps.x2, x + width - height / 2)
        << "textwidth is no wider than the text and its bearings";

    for (std::string_view text :
         {"gjpqy,", "Hello World", "\x8E\x99\x9A\x84\x94\x81\xE1", "\xFE \xB3 "}) {
      SCOPED_TRACE(std::string(text));
      Box box = RenderBox(c.font, c.size, text, x, y);
      int w = graphics.textwidth(text), h = graphics.textheight(text);
      EXPECT_EQ(h, height) << "textheight does not depend on the text";
      EXPECT_GE(box.x1, x);
      EXPECT_LE(box.x2, x + w);
      EXPECT_GE(box.y1, y) << "nothing above the box, umlaut dots included";
      if (c.font != kScript) {
        EXPECT_LE(box.y2, y + h * 5 / 4) << "a text field's box covers the descenders";
      }
    }
  }
}

TEST_F(FontsTest, SizesFitTheGameScreens) {
  // Window and menu titles: the small font at size 5, about 7 px per character.
  graphics.settextstyle(kSmall, 0, 5);
  EXPECT_EQ(graphics.textheight("H"), 9);
  EXPECT_NEAR(graphics.textwidth("VelkaroSoft Krox"), 7 * 16, 6);
  EXPECT_NEAR(graphics.textwidth("Optionen"), 7 * 8, 6);
  const char* const rules[] = {
      "Steine zu vernichten, indem man mit", "tasten auf dem eingeschalteten Num-",
      "wenden. Zum Spiel beginnen entweder", "Mit ESC k\x94nnen Sie das Spiel abbre-"};
  for (const char* line : rules) {
    EXPECT_LE(graphics.textwidth(line), 271) << line;
    EXPECT_GE(graphics.textwidth(line), 35 * 6) << line;
  }
  // Top-ten rows and rules lines 12 px apart: one row's capitals and descenders fit.
  Box row = RenderBox(kSmall, 5, "Hgjpqy", 330, 90);
  EXPECT_LT(row.y2 - row.y1, 12);

  // Messages in the game window, whose inside ends at x = 315.
  for (const char* message : {"Next Level", "Game Over"}) {
    Box box = RenderBox(kScript, 3, message, 120, 165);
    EXPECT_LT(box.x2, 315) << message;
    EXPECT_LT(120 + graphics.textwidth(message), 315) << message;
  }
  graphics.settextstyle(kScript, 0, 3);
  EXPECT_LE(graphics.textwidth("Viel Spa\xE1!"), 135);
  EXPECT_GE(graphics.textwidth("Viel Spa\xE1!"), 100) << "and is not tiny";

  // The start screen: triplex size 2 from x = 265 to the screen's edge.
  std::string birth = "Day of Birth: " + std::string(30, 'M');
  graphics.settextstyle(kTriplex, 0, 2);
  EXPECT_LE(graphics.textwidth(birth), 374);
  Box line = RenderBox(kTriplex, 2, birth, 265, 60);
  EXPECT_LE(line.x2, Graphics::kMaxX);
  // The portrait's name in triplex size 5 stays above the frame at y = 60.
  Box name = RenderBox(kTriplex, 5, "Gyp \x8E\x99\x9A", 55, 0);
  EXPECT_LT(name.y2, 60);
}

TEST_F(FontsTest, ComposedLettersDifferFromTheirBase) {
  struct Pair {
    const char* composed;
    const char* base;
  };
  const Pair pairs[] = {{"\x84", "a"}, {"\x94", "o"}, {"\x81", "u"}, {"\x8E", "A"},
                        {"\x99", "O"}, {"\x9A", "U"}, {"\xE1", "B"}, {"\xE1", "s"}};
  for (int font : {kTriplex, kSmall, kSansSerif, kScript}) {
    for (const Pair& p : pairs) {
      SCOPED_TRACE("font " + std::to_string(font) + " code " +
                   std::to_string(static_cast<unsigned char>(p.composed[0])));
      std::vector<uint8_t> composed = Render(font, 4, p.composed);
      EXPECT_GT(graphics.textwidth(p.composed), 0);
      EXPECT_FALSE(Drawn().empty());
      EXPECT_NE(composed, Render(font, 4, p.base));
    }
  }
}

TEST_F(FontsTest, DrawnAndMendedGlyphsAreThere) {
  // The bitmap cells drawn by hand and the cursor mark's bar.
  for (int code : {16, 17, 30, 31, 158, 169, 179, 236, 239, 240, 254}) {
    std::string text(1, static_cast<char>(code));
    EXPECT_FALSE(RenderBox(0, 1, text).empty()) << code;
  }
  // Up and down triangles: the wide row at the bottom, then at the top.
  Box up = RenderBox(0, 1, "\x1E", 0, 0);
  EXPECT_EQ(video.Pixel(0, 0, up.y2), 15);
  EXPECT_EQ(video.Pixel(0, 0, up.y1), 0);
  Box down = RenderBox(0, 1, "\x1F", 0, 0);
  EXPECT_EQ(video.Pixel(0, 0, down.y1), 15);
  EXPECT_EQ(video.Pixel(0, 0, down.y2), 0);

  // The triplex J has a width of its own; the bullet is a filled square.
  graphics.settextstyle(kTriplex, 0, 4);
  EXPECT_GT(graphics.textwidth("J"), graphics.textwidth("I") / 2);
  Box j = RenderBox(kTriplex, 4, "JJ", 20, 30);
  EXPECT_GT(j.x2 - j.x1, graphics.textwidth("J"))
      << "two Js side by side, not on top of each other";
  for (int font : {kTriplex, kSmall, kScript}) {
    Box bullet = RenderBox(font, 6, "\xFE", 20, 30);
    ASSERT_FALSE(bullet.empty()) << font;
    for (int y = bullet.y1; y <= bullet.y2; ++y)
      for (int x = bullet.x1; x <= bullet.x2; ++x) ASSERT_EQ(video.Pixel(0, x, y), 15) << font;
    EXPECT_FALSE(RenderBox(font, 4, "\xB3").empty()) << "cursor mark in font " << font;
  }
  // Codes without a glyph in a stroked font draw nothing and take no room.
  graphics.settextstyle(kSmall, 0, 5);
  EXPECT_EQ(graphics.textwidth("\x01\xB0"), 0);
  EXPECT_TRUE(RenderBox(kSmall, 5, "\x01\xB0").empty());
}

TEST_F(FontsTest, VerticalTextReadsUpwards) {
  for (int font : {0, kTriplex}) {
    graphics.settextstyle(font, 0, 2);
    int width = graphics.textwidth("Krox"), height = graphics.textheight("Krox");
    video.ClearPage(0);
    graphics.settextstyle(font, 1, 2);
    graphics.outtextxy(100, 50, "Krox");
    Box box = Drawn();
    ASSERT_FALSE(box.empty());
    EXPECT_GE(box.x1, 100);
    EXPECT_LE(box.x2, 100 + height * 5 / 4);
    EXPECT_GE(box.y1, 50);
    EXPECT_LE(box.y2, 50 + width);
    EXPECT_GT(box.y2 - box.y1, box.x2 - box.x1) << "font " << font;
  }
}

}  // namespace
}  // namespace krox
