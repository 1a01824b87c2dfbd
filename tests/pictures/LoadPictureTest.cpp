// SPDX-License-Identifier: GPL-2.0-or-later
// LoadPicture on a program of its own: where a picture lands, what a bad or
// oversized file leaves untouched, and the palette.
#include <gtest/gtest.h>

#include "PictureFixtures.h"
#include "game/Program.h"

namespace krox::test {
namespace {

// Sixteen different values, so a shifted or swapped entry fails the comparison. The tests tell a
// palette that was taken over from one that was not by comparing with this or with
// kStandardPalette.
constexpr Palette kPicturePalette = {0, 9, 18, 27, 36, 45, 54, 63, 1, 2, 3, 4, 5, 6, 7, 8};

class LoadPictureTest : public ::testing::Test {
 protected:
  // The temporary directory becomes the current drive C, so the bare name in Load resolves there.
  // Mode 1 gives 640 x 350 with pages 0 and 1.
  void SetUp() override {
    machine.dos.Mount('C', dir.str());
    machine.dos.SetCurrentDrive('C');
    program.initgraph(Graphics::kVga, 1);
  }
  // Copies 64 KB of each plane. One page takes 80 * 350 = 28000 bytes per plane, so stray writes
  // outside both pages show up too.
  std::vector<uint8_t> Planes() const {
    std::vector<uint8_t> all;
    for (int p = 0; p < 4; ++p)
      all.insert(all.end(), machine.video.Plane(p), machine.video.Plane(p) + 0x10000);
    return all;
  }
  Palette CurrentPalette() const {
    Palette palette{};
    for (int k = 0; k < 16; ++k) palette[k] = machine.video.PaletteEntry(k);
    return palette;
  }
  // Selects sequencer register 2, then reads it back; 0x0F means writes reach all four planes.
  uint8_t MapMask() {
    machine.video.OutPort(0x3C4, 2);
    return machine.video.InPort(0x3C5);
  }
  bool Load(uint16_t x, uint16_t y, uint8_t page) {
    return program.LoadPicture(x, y, "PIC.XRP", page);
  }

  TempDir dir;
  Machine machine;
  // Built from machine, so it must be declared after it.
  Program program{machine};
};

TEST_F(LoadPictureTest, PicturesStartAtTheByteColumnOfX) {
  struct Case {
    uint16_t x, y;
    int firstColumn;
  };
  // x is rounded down to a multiple of 8: 61 / 8 = 7, so column 56. The case 639, 348 lands in the
  // last byte column and the last two rows.
  const Case cases[] = {{61, 66, 56}, {0, 0, 0}, {639, 348, 632}, {8, 10, 8}};
  dir.Write("PIC.XRP", PictureFile(1, 2, kPicturePalette, [](int, int) { return 15; }));
  for (const Case& c : cases) {
    // Wipes the previous case, so the zeros checked around the picture belong to this load.
    machine.video.ClearPage(1);
    ASSERT_TRUE(Load(c.x, c.y, 1)) << c.x;
    for (int y = c.y; y <= c.y + 1; ++y) {
      EXPECT_EQ(machine.video.Pixel(1, c.firstColumn - 1, y), 0) << c.x;
      EXPECT_EQ(machine.video.Pixel(1, c.firstColumn, y), 15) << c.x;
      EXPECT_EQ(machine.video.Pixel(1, c.firstColumn + 7, y), 15) << c.x;
      EXPECT_EQ(machine.video.Pixel(1, c.firstColumn + 8, y), 0) << c.x;
    }
    EXPECT_EQ(machine.video.Pixel(1, c.firstColumn, c.y + 2), 0) << c.x;
  }
  EXPECT_EQ(CurrentPalette(), kPicturePalette);
  EXPECT_EQ(MapMask(), 0x0F);
}

TEST_F(LoadPictureTest, AFullScreenPictureFillsItsPageAlone) {
  // Colours change every 3 pixels and on each row, so edges fall inside bytes and a shifted bit,
  // plane or row gives a wrong colour.
  auto colour = [](int x, int y) { return (x / 3 + y) % 16; };
  dir.Write("PIC.XRP", PictureFile(80, 350, kPicturePalette, colour));
  ASSERT_TRUE(Load(0, 0, 1));
  for (int y = 0; y < 350; y += 7)
    for (int x = 0; x < 640; x += 5)
      ASSERT_EQ(machine.video.Pixel(1, x, y), colour(x, y)) << x << "," << y;
  for (int y = 0; y < 350; y += 7)
    for (int x = 0; x < 640; x += 5) ASSERT_EQ(machine.video.Pixel(0, x, y), 0) << x << "," << y;
  // The active page and the drawing state play no part.
  EXPECT_EQ(machine.graphics.getactivepage(), 0);
}

// A file the reader refuses before the pixel data leaves screen and palette as they
// were; so does one that would not fit its page.
TEST_F(LoadPictureTest, RefusedFilesTouchNothing) {
  auto header = [](int w, int h) {
    auto file = PictureFile(0, 0, kPicturePalette, [](int, int) { return 0; });
    file[17] = static_cast<uint8_t>(w), file[18] = static_cast<uint8_t>(w >> 8);
    file[19] = static_cast<uint8_t>(h), file[20] = static_cast<uint8_t>(h >> 8);
    return file;
  };
  // These files hold all their rows, so only size, position or page can be the reason for a
  // refusal.
  auto withRows = [](int w, int h) {
    return PictureFile(w, h, kPicturePalette, [](int, int) { return 15; });
  };
  auto wrongSignature = withRows(2, 2);
  wrongSignature[0] = 'J';
  // Twelve bytes end inside the palette, which fills bytes 1-16.
  auto shortHeader = withRows(2, 2);
  shortHeader.resize(12);
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    uint16_t x, y;
    uint8_t page;
  };
  // The limits are 80 byte columns and 350 rows: x 632 is column 79, and 79 + 3 = 82; 300 + 51 =
  // 351. With y 65535, adding the height in 16 bits would wrap to 0 and seem to fit.
  const Case cases[] = {
      {"no such file", {}, 0, 0, 1},
      {"wrong signature", wrongSignature, 0, 0, 1},
      {"header cut short", shortHeader, 0, 0, 1},
      {"empty file", {}, 0, 0, 1},
      {"81 bytes wide", withRows(81, 1), 0, 0, 1},
      {"80 wide from x 8", withRows(80, 1), 8, 0, 1},
      {"3 wide from x 632", withRows(3, 1), 632, 0, 1},
      {"351 high", header(1, 351), 0, 0, 1},
      {"51 high from y 300", withRows(1, 51), 0, 300, 1},
      {"y far below", withRows(1, 1), 0, 65535, 1},
      {"width 65535", header(65535, 1), 0, 0, 1},
      {"page 2", withRows(1, 1), 0, 0, 2},
  };
  // Both pages get some colour first, so that even a stray write of zeros would change the planes.
  program.setfillstyle(1, 5);
  program.bar(0, 0, 639, 349);
  program.setactivepage(1);
  program.bar(100, 100, 200, 200);
  program.setactivepage(0);
  for (const Case& c : cases) {
    // The previous case's file must go, or "no such file" could find one.
    std::filesystem::remove(dir.path() / "PIC.XRP");
    if (std::string(c.name) != "no such file") dir.Write("PIC.XRP", c.file);
    const auto before = Planes();
    EXPECT_FALSE(Load(c.x, c.y, c.page)) << c.name;
    EXPECT_TRUE(Planes() == before) << c.name;
    EXPECT_EQ(CurrentPalette(), kStandardPalette) << c.name;
    EXPECT_EQ(MapMask(), 0x0F) << c.name;
  }
}

TEST_F(LoadPictureTest, AFileEndingInsideThePixelsKeepsWhatCameBeforeAndNotThePalette) {
  auto file = PictureFile(80, 350, kPicturePalette, [](int, int) { return 15; });
  // A row is 4 planes of 80 bytes, 320 in all. The 30 extra bytes cover pixels 0-239 of row 10.
  file.resize(21 + 10 * 320 + 30);  // ten whole rows, then 30 bytes of plane 0
  dir.Write("PIC.XRP", file);
  EXPECT_FALSE(Load(0, 0, 0));
  EXPECT_EQ(machine.video.Pixel(0, 639, 9), 15);
  EXPECT_EQ(machine.video.Pixel(0, 239, 10), 1);  // plane 0 of the first 30 bytes
  EXPECT_EQ(machine.video.Pixel(0, 240, 10), 0);
  EXPECT_EQ(machine.video.Pixel(0, 0, 11), 0);
  EXPECT_EQ(CurrentPalette(), kStandardPalette);
  // The load stops while on plane 0, yet all planes must be enabled afterwards.
  EXPECT_EQ(MapMask(), 0x0F);
}

// Height 0 is a valid picture: the 21-byte header alone counts as success.
TEST_F(LoadPictureTest, NoRowsOnlySetThePalette) {
  dir.Write("PIC.XRP", PictureFile(80, 0, kPicturePalette, [](int, int) { return 15; }));
  const auto before = Planes();
  EXPECT_TRUE(Load(0, 0, 1));
  EXPECT_TRUE(Planes() == before);
  EXPECT_EQ(CurrentPalette(), kPicturePalette);
}

}  // namespace
}  // namespace krox::test
