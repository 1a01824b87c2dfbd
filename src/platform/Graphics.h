// SPDX-License-Identifier: GPL-2.0-or-later
// The BGI graphics service on the emulated EGA/VGA: driver detection and modes,
// pages, drawing state, lines, bars, fills, images, palette and text.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Fonts.h"
#include "platform/Video.h"

namespace krox {

class Graphics {
 public:
  // Driver numbers as detectgraph reports them.
  static constexpr int kCga = 1, kEga = 3, kHercules = 7, kIbm8514 = 6, kVga = 9;
  static constexpr int kMaxX = Video::kWidth - 1, kMaxY = Video::kHeight - 1;

  explicit Graphics(Video& video) : video_(video) {}

  // The adapter the machine has, as detectgraph will report it.
  int installedAdapter = kVga;

  // --- driver, fonts, modes ---
  int registerbgidriver() { return 0; }  // the EGA/VGA driver is built in
  int registerbgifont(int font);         // font number on success, negative on failure
  void detectgraph(int& driver, int& mode) const;
  void initgraph(int driver, int mode);  // 640 x 350, 16 colours, two pages, cleared
  void restorecrtmode();
  void cleardevice();
  void setactivepage(int page) { activePage_ = page & 1; }
  void setvisualpage(int page) { video_.visualPage = page & 1; }
  int getactivepage() const { return activePage_; }
  int getmaxx() const { return kMaxX; }
  int getmaxy() const { return kMaxY; }

  // --- drawing state ---
  void setcolor(int colour) { colour_ = colour & 15; }
  int getcolor() const { return colour_; }
  // Pattern 0 fills with colour 0, pattern 1 (and any other) solid with the colour.
  void setfillstyle(int pattern, int colour) {
    fillPattern_ = pattern;
    fillColour_ = colour & 15;
  }
  int fillPattern() const { return fillPattern_; }
  int fillColour() const { return fillColour_; }
  void setpalette(int index, int value) {
    video_.SetPaletteEntry(index, static_cast<uint8_t>(value));
  }
  // Sets a VGA colour register (red, green, blue 0-63); does nothing on an EGA.
  void setrgbpalette(int reg, int r, int g, int b);

  // --- drawing on the active page; everything clips to the screen ---
  void line(int x1, int y1, int x2, int y2);
  void rectangle(int x1, int y1, int x2, int y2);
  void circle(int x, int y, int radius);
  void bar(int x1, int y1, int x2, int y2);
  // Outlined bar with its right side and (when top != 0) top face receding up and
  // to the right: `depth` pixels across, three quarters of it (rounded down) up.
  void bar3d(int x1, int y1, int x2, int y2, int depth, int top);
  // 4-connected fill with the fill style, bounded by colour `border`; nothing when
  // the seed is on a border pixel or off the screen.
  void floodfill(int x, int y, int border);
  uint8_t getpixel(int x, int y) const { return video_.Pixel(activePage_, x, y); }
  // Pixels x1..x2 of rows y1..y2 (clipped to the screen; none where x1 > x2 or y1 > y2)
  // in a checkerboard anchored to the screen: `even` where x + y is even, else `odd`.
  // The same as a putpixel for each, eight pixels at a time.
  void checkerbar(int x1, int y1, int x2, int y2, int even, int odd);
  void putpixel(int x, int y, int colour) {
    video_.SetPixel(activePage_, x, y, static_cast<uint8_t>(colour & 15));
  }

  // --- images: a private buffer format of imagesize() bytes ---
  // 0 for a rectangle wider or taller than 65535 pixels (no image).
  unsigned imagesize(int x1, int y1, int x2, int y2) const;
  // Copies the rectangle of the active page into `buffer` (at least imagesize bytes;
  // a smaller buffer gets nothing). Pixels off the screen read as 0.
  void getimage(int x1, int y1, int x2, int y2, std::span<uint8_t> buffer) const;
  // Puts an image with its top-left corner at (x, y): op 0 copies, 1 XORs, 2 ORs,
  // 3 ANDs, 4 copies inverted; any other op, and a malformed or short buffer, draws
  // nothing. Parts off the screen are clipped.
  void putimage(int x, int y, std::span<const uint8_t> buffer, int op);

  // --- text ---
  // An unregistered font selects font 0 at size 1; size 0 draws like size 1.
  void settextstyle(int font, int direction, int size);
  void settextjustify(int horizontal, int vertical) {
    justifyH_ = horizontal;
    justifyV_ = vertical;
  }
  const TextStyle& textStyle() const { return textStyle_; }
  // Text in the current colour, transparent, top-left corner at (x, y).
  void outtextxy(int x, int y, std::string_view text);
  int textwidth(std::string_view text) const;
  int textheight(std::string_view text) const;

  Video& video() { return video_; }
  const Video& video() const { return video_; }

 private:
  // The colour the fill style paints with.
  uint8_t FillPaint() const { return fillPattern_ == 0 ? 0 : static_cast<uint8_t>(fillColour_); }
  void HorizontalLine(int x1, int x2, int y, uint8_t colour) {
    video_.FillSpan(activePage_, y, x1, x2, colour);
  }
  // The primitives in 64-bit coordinates, so that edges computed from huge int
  // arguments cannot overflow; they clip to the screen before touching a pixel.
  void Plot(int64_t x, int64_t y, uint8_t colour);
  void Line(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint8_t colour);
  void Rectangle(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint8_t colour);
  void Bar(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint8_t colour);
  void EllipseSmall(int64_t cx, int64_t cy, int64_t rx, int64_t ry);
  void EllipseLarge(int64_t cx, int64_t cy, int64_t rx, int64_t ry);

  Video& video_;
  int activePage_ = 0;
  int colour_ = 15;
  int fillPattern_ = 1, fillColour_ = 15;
  TextStyle textStyle_{};
  int justifyH_ = 0, justifyV_ = 2;
  unsigned registeredFonts_ = 1;  // bit n: font n is registered (font 0 always)
  // The flood fill's bitmap of pixels taken, laid out as a plane (a bit a pixel); all
  // clear between fills (each fill clears the spans it marked), so a fill of a few
  // hundred pixels does not clear a whole page's worth first.
  std::vector<uint8_t> fillTaken_;
  // The flood fill's runs taken (row, first and last pixel) and its stack of seeds,
  // kept between fills so that the stones of a level cost no allocations.
  struct FillRun {
    int16_t y, left, right;
  };
  std::vector<FillRun> fillRuns_;
  std::vector<std::pair<int16_t, int16_t>> fillSeeds_;
  // The last small image put, as plane rows (the figure's sprite is put twice a jump),
  // a row's plane bytes of a large one, and a row's bits aligned to display memory.
  static constexpr uint64_t kKeptImageBytes = 16384;
  struct PlaneImage {
    std::vector<uint8_t> source, planes, scratch, aligned;
  };
  PlaneImage putImage_;
};

}  // namespace krox
