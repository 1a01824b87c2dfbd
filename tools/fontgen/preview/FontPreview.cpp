// SPDX-License-Identifier: GPL-2.0-or-later
// krox-fontpreview: draws sample texts in every font through the graphics service
// and saves the page as a PNG, for looking at the glyphs.
// Usage: krox-fontpreview OUT.png [SCALE]
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "host/page/PageImage.h"
#include "platform/Graphics.h"
#include "platform/Video.h"

namespace {

// Captures the current picture, converts it to RGB and writes it row by row, each source pixel
// becoming a block of scale by scale pixels. Returns false when the file cannot be opened, libpng
// reports an error or closing fails.
bool WritePng(const char* path, const krox::Video& video, int scale) {
  auto frame = std::make_unique<krox::page::PageFrame>();
  krox::page::Capture(video, *frame);
  krox::page::PageImage image(krox::page::PageImage::Format::kRgb);
  std::vector<krox::page::Span> changed;
  image.Update(*frame, changed);
  const uint32_t* rgb = image.pixels();
  int w = krox::Video::kWidth * scale, h = krox::Video::kHeight * scale;
  FILE* file = std::fopen(path, "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back here, where setjmp then returns nonzero; the structs and
  // the file are released on that path.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(3 * w);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Integer division repeats pixels: at scale 2, columns 0 and 1 read source column 0, and 2
      // and 3 read column 1.
      uint32_t c = rgb[(y / scale) * krox::Video::kWidth + x / scale];
      // Storing into a byte keeps the low eight bits, so 0x123456 becomes 0x12, 0x34, 0x56.
      row[3 * x] = c >> 16, row[3 * x + 1] = c >> 8, row[3 * x + 2] = c;
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered data may leave the program only at the close, so its result counts as part of the
  // write.
  return std::fclose(file) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: krox-fontpreview OUT.png [SCALE]\n");
    return 2;
  }
  int scale = argc > 2 ? std::atoi(argv[2]) : 2;
  krox::Video video;
  krox::Graphics g(video);
  g.initgraph(krox::Graphics::kVga, 1);
  for (int font : {1, 2, 3, 5}) g.registerbgifont(font);
  std::string all;
  // Code 0 is left out, so the string holds 255 characters: the rows below show 64, 64, 64 and 63,
  // the second starting with code 65.
  for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
  g.setcolor(15);
  g.settextstyle(0, 0, 1);
  for (int line = 0; line < 4; ++line) g.outtextxy(0, 10 * line, all.substr(line * 64, 64));
  // Umlauts and the other composed codes in code page 437.
  const std::string extra =
      "\x84\x94\x81\x8E\x99\x9A\xE1 \xFE \xB3 \x89\x8B\x98 \xF8 \x82\x87\xA4 J Jj";
  std::string ascii;
  for (int c = 32; c < 127; ++c) ascii += static_cast<char>(c);
  struct Sample {
    int font, size, colour, y;
    std::string text;
  };
  // ascii starts at code 32, so substr(0, 60) shows codes 32 to 91 and substr(33, 40) codes 65 to
  // 104. Some literals are split after an escape because a hex escape would take a following
  // letter such as e or b as another digit.
  const Sample samples[] = {
      {2, 5, 14, 44, ascii.substr(0, 60)},
      {2, 5, 14, 56, ascii.substr(60) + extra},
      {2, 5, 15, 68,
       "Das  Ziel des  Spieles ist  es alle  | Stra\xE1"
       "e \x84\x94\x81 \x8E\x99\x9A gypq"},
      {1, 2, 12, 82, ascii.substr(0, 60)},
      {1, 2, 12, 94, ascii.substr(60) + extra},
      {1, 2, 14, 108, "Day of Birth: 12. Dezember 1970  \xFE Master of: Jonglieren"},
      {1, 5, 12, 122, "Name Jj \x8E\x99\x9A\x84\x94\x81\xE1"},
      {3, 3, 11, 150, ascii.substr(0, 60)},
      {3, 3, 11, 162, ascii.substr(60) + extra},
      {5, 3, 6, 178, "Viel Spa\xE1! Next Level Game Over"},
      {5, 3, 6, 204, ascii.substr(33, 40)},
      {5, 3, 6, 230, ascii.substr(73) + extra},
      {5, 5, 13, 256, "Viel Spa\xE1! \x8E\x99\x9A"},
      {0, 2, 10, 300, "Gro\xE1 \x1E\x1F\x10\x11 \x9E \xA9\xEC\xEF\xF0 \xB3 "},
  };
  for (const Sample& s : samples) {
    g.settextstyle(s.font, 0, s.size);
    g.setcolor(s.colour);
    g.outtextxy(4, s.y, s.text);
  }
  // A block of the small font as the rules window sets it: rows 12 px apart.
  const char* const rules[] = {"Das  Ziel des  Spieles ist  es alle",
                               "Steine zu vernichten, indem man mit",
                               "der Spielfigur  darauf springt. F\x81r",
                               "\x9A"
                               "berspringen, gypq MAX \xB3 "};
  g.setfillstyle(1, 15);
  // The bar spans y 276 to 326; the four rows start at 278, 290, 302 and 314.
  g.bar(338, 276, 616, 276 + 12 * 4 + 2);
  g.settextstyle(2, 0, 5);
  g.setcolor(0);
  for (int i = 0; i < 4; ++i) g.outtextxy(343, 278 + 12 * i, rules[i]);
  g.settextstyle(1, 1, 2);
  g.setcolor(10);
  g.outtextxy(620, 200, "Upwards");
  // The page is captured in here, so everything must be drawn by now.
  if (!WritePng(argv[1], video, scale)) {
    std::fprintf(stderr, "krox-fontpreview: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
