// SPDX-License-Identifier: GPL-2.0-or-later
// krox-picture and the picture kit under it: PNG to .XRP and back, the EGA palette
// chosen for an image, dithering only where colours change smoothly, and one clear
// message for every kind of bad input.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>

#include "Convert.h"
#include "Picture.h"
#include "PngFile.h"
#include "Reduce.h"
#include "TestGame.h"

namespace krox::pictures {
namespace {

using test::TempDir;

int Tool(const std::vector<std::string>& args, std::string* errors = nullptr) {
  std::ostringstream out, err;
  const int code = RunPictureTool(args, out, err);
  if (errors) *errors = err.str();
  return code;
}

RgbImage Image(int width, int height, Rgb (*colour)(int x, int y)) {
  RgbImage image;
  image.width = width, image.height = height;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.pixels.push_back(colour(x, y));
  return image;
}

// Sixteen EGA colours without black, in stripes and blocks.
Rgb SixteenColours(int x, int y) {
  static const uint8_t values[16] = {7, 8, 9, 10, 11, 12, 13, 14, 15, 38, 56, 57, 60, 62, 63, 17};
  return EgaRgb(values[(x / 3 + y / 2 * 5) % 16]);
}

TEST(PictureTool, SixteenColourImageMakesTheRoundTripExactly) {
  TempDir dir;
  const RgbImage image = Image(40, 24, SixteenColours);
  std::string error;
  ASSERT_TRUE(WriteRgbPng(dir.str() + "/in.png", image, error)) << error;
  ASSERT_EQ(Tool({dir.str() + "/in.png", dir.str() + "/pic.xrp"}), 0);
  ASSERT_EQ(Tool({dir.str() + "/pic.xrp", dir.str() + "/out.png"}), 0);
  PngContents back;
  ASSERT_TRUE(ReadPng(dir.str() + "/out.png", back, error)) << error;
  ASSERT_EQ(back.image.width, 40);
  ASSERT_EQ(back.image.height, 24);
  EXPECT_EQ(back.image.pixels, image.pixels);

  // The PNG written is indexed with the picture's palette: converted again, the
  // picture file comes back byte for byte.
  ASSERT_TRUE(back.indexed);
  ASSERT_EQ(Tool({dir.str() + "/out.png", dir.str() + "/again.xrp"}), 0);
  EXPECT_EQ(dir.Read("again.xrp"), dir.Read("pic.xrp"));
}

TEST(PictureTool, FileLayoutIsPlanesPerRowLeftmostPixelInBitSeven) {
  Picture picture;
  picture.width = 16, picture.height = 2;
  for (int k = 0; k < 16; ++k) picture.palette[k] = static_cast<uint8_t>(63 - k);
  picture.pixels.assign(32, 0);
  picture.pixels[0] = 1;        // row 0, pixel 0: plane 0, bit 7 of byte 0
  picture.pixels[9] = 6;        // row 0, pixel 9: planes 1 and 2, bit 6 of byte 1
  picture.pixels[16 + 15] = 8;  // row 1, pixel 15: plane 3, bit 0 of byte 1
  const std::vector<uint8_t> bytes = EncodeXrp(picture);
  ASSERT_EQ(bytes.size(), 21u + 2 * 4 * 2);
  EXPECT_EQ(bytes[0], 0x4B);
  EXPECT_EQ(bytes[1], 63);
  EXPECT_EQ(bytes[16], 48);
  EXPECT_EQ(bytes[17], 2);  // W, low byte first
  EXPECT_EQ(bytes[18], 0);
  EXPECT_EQ(bytes[19], 2);  // H
  const std::vector<uint8_t> rows(bytes.begin() + 21, bytes.end());
  const std::vector<uint8_t> expected = {0x80, 0, 0, 0x40, 0, 0x40, 0, 0,      // row 0: planes 0-3
                                         0,    0, 0, 0,    0, 0,    0, 0x01};  // row 1
  EXPECT_EQ(rows, expected);
  Picture back;
  std::string error;
  ASSERT_TRUE(DecodeXrp(bytes, back, error)) << error;
  EXPECT_EQ(back.pixels, picture.pixels);
  EXPECT_EQ(back.palette, picture.palette);
}

TEST(PictureTool, BadInputGivesOneLineNamingTheFileAndTheFault) {
  TempDir dir;
  auto header = [](uint8_t signature, int w, int h) {
    std::vector<uint8_t> b(21, 0);
    b[0] = signature;
    b[17] = static_cast<uint8_t>(w), b[18] = static_cast<uint8_t>(w >> 8);
    b[19] = static_cast<uint8_t>(h), b[20] = static_cast<uint8_t>(h >> 8);
    return b;
  };
  auto withRows = [](std::vector<uint8_t> b, size_t rowBytes) {
    b.resize(b.size() + rowBytes, 0);
    return b;
  };
  std::string error;
  ASSERT_TRUE(WriteRgbPng(dir.str() + "/good.png", Image(16, 8, SixteenColours), error));
  std::vector<uint8_t> png = dir.Read("good.png");
  std::vector<uint8_t> badPalette = withRows(header(0x4B, 1, 1), 4);
  badPalette[5] = 64;
  ASSERT_TRUE(WriteRgbPng(dir.str() + "/wide.png", Image(648, 8, SixteenColours), error));
  ASSERT_TRUE(WriteRgbPng(dir.str() + "/tall.png", Image(8, 351, SixteenColours), error));
  std::filesystem::create_directory(dir.path() / "folder.png");

  struct Case {
    const char* file;
    std::vector<uint8_t> bytes;  // written unless the file is prepared above
    bool write;
    const char* fault;  // part of the message
  };
  const Case cases[] = {
      {"missing.xrp", {}, false, "cannot open"},
      {"empty.xrp", {}, true, "empty file"},
      {"signature.xrp", withRows(header('X', 1, 1), 4), true, "wrong signature 58h"},
      {"short.xrp", {0x4B, 1, 2, 3}, true, "ends inside the header"},
      {"truncated.xrp", withRows(header(0x4B, 2, 3), 2 * 8 + 5), true, "ends inside row 3 of 3"},
      {"wide.xrp", withRows(header(0x4B, 81, 1), 4 * 81), true,
       "648 x 1 pixels, larger than the screen"},
      {"tall.xrp", header(0x4B, 1, 351), true, "8 x 351 pixels, larger than the screen"},
      {"palette.xrp", badPalette, true, "palette entry 4 is 64"},
      {"nothing.xrp", header(0x4B, 0, 0), true, "no pixels"},
      {"text.png", {'h', 'e', 'l', 'l', 'o', '\n'}, true, "not a PNG file"},
      {"cut.png", std::vector<uint8_t>(png.begin(), png.begin() + png.size() / 2), true,
       "damaged PNG"},
      {"wide.png", {}, false, "648 x 8 pixels, larger than the screen"},
      {"tall.png", {}, false, "8 x 351 pixels, larger than the screen"},
      {"folder.png", {}, false, "cannot read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    if (c.write) dir.Write(c.file, c.bytes);
    const std::string in = dir.str() + "/" + c.file;
    const bool toPng = std::string(c.file).ends_with(".xrp");
    std::string err;
    EXPECT_EQ(Tool({in, dir.str() + (toPng ? "/out.png" : "/out.xrp")}, &err), 1);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("krox-picture: " + in + ": "), std::string::npos) << err;
    EXPECT_NE(err.find(c.fault), std::string::npos) << err;
  }
  std::string err;
  EXPECT_EQ(Tool({dir.str() + "/good.png", dir.str() + "/out.bmp"}, &err), 1);
  EXPECT_NE(err.find("cannot convert"), std::string::npos) << err;
  EXPECT_EQ(Tool({dir.str() + "/good.png", "/nonexistent-folder/out.xrp"}, &err), 1);
  EXPECT_NE(err.find("/nonexistent-folder/out.xrp: cannot create"), std::string::npos) << err;
}

TEST(PictureTool, WidthNotAMultipleOfEightIsPaddedWithBlack) {
  TempDir dir;
  std::string error, err;
  ASSERT_TRUE(WriteRgbPng(dir.str() + "/odd.png", Image(13, 5, SixteenColours), error));
  ASSERT_EQ(Tool({dir.str() + "/odd.png", dir.str() + "/odd.xrp"}, &err), 0);
  EXPECT_NE(err.find("width 13 is not a multiple of 8; padded with black to 16"), std::string::npos)
      << err;
  Picture picture;
  ASSERT_TRUE(DecodeXrp(dir.Read("odd.xrp"), picture, error)) << error;
  ASSERT_EQ(picture.width, 16);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 16; ++x) {
      EXPECT_EQ(EgaRgb(picture.palette[picture.At(x, y)]), x < 13 ? SixteenColours(x, y) : 0u)
          << x << "," << y;
    }
  }
}

// A full-colour image: a smooth blue gradient on top, a flat patch between two EGA
// colours below it, and a sharp-edged many-coloured block.
Rgb Scene(int x, int y) {
  if (y < 32) return static_cast<Rgb>(x * 255 / 63);  // black to blue
  if (y < 48) return 0x2A2A2A;                        // halfway between black and dark grey
  return ((x / 8) * 37 % 256) << 16 | ((y / 4) * 53 % 256) << 8 | ((x + y) * 11 % 256);
}

TEST(PictureTool, ReductionKeepsBlackUsesEgaValuesAndDithersOnlyGradients) {
  const RgbImage image = Image(64, 64, Scene);
  ReduceOptions options;
  options.dither = true;
  options.excluded.assign(kStartScreenGreys.begin(), kStartScreenGreys.end());
  const Picture picture = Reduce(image, options);
  EXPECT_EQ(picture.palette[0], 0);
  for (uint8_t v : picture.palette) {
    EXPECT_LT(v, 64);
    EXPECT_EQ(std::count(kStartScreenGreys.begin(), kStartScreenGreys.end(), v), 0) << int(v);
  }
  // The gradient: a pixel mixes the two colours around it, so a 4 x 4 block shows
  // more than one colour somewhere in the middle, and the average follows the ramp.
  bool mixed = false;
  for (int bx = 16; bx < 48; bx += 4) {
    std::set<uint8_t> seen;
    double blue = 0;
    for (int y = 8; y < 12; ++y)
      for (int x = bx; x < bx + 4; ++x) {
        seen.insert(picture.At(x, y));
        blue += EgaRgb(picture.palette[picture.At(x, y)]) & 255;
      }
    mixed = mixed || seen.size() > 1;
    EXPECT_NEAR(blue / 16, (bx + 1.5) * 255 / 63, 40) << bx;
  }
  EXPECT_TRUE(mixed);
  // The flat patch: one colour, no pattern.
  std::set<uint8_t> flat;
  for (int y = 34; y < 46; ++y)
    for (int x = 2; x < 62; ++x) flat.insert(picture.At(x, y));
  EXPECT_EQ(flat.size(), 1u);
  // Same image, same options: same picture.
  EXPECT_EQ(Reduce(image, options).pixels, picture.pixels);
}

TEST(PictureTool, PinnedEntriesStayAndFreeOnesFollowTheStartPalette) {
  const RgbImage image = Image(64, 64, Scene);
  ReduceOptions options;
  options.pinned[1] = 62;  // pale yellow, not in the image at all
  options.pinned[15] = 63;
  const Picture picture = Reduce(image, options);
  EXPECT_EQ(picture.palette[1], 62);
  EXPECT_EQ(picture.palette[15], 63);
  EXPECT_EQ(picture.palette[0], 0);
  std::set<uint8_t> distinct(picture.palette.begin(), picture.palette.end());
  EXPECT_EQ(distinct.size(), 16u);
}

// Half the image cyan and brown (the game's colours 3 and 6), the rest the scene above.
Rgb CyanBrownScene(int x, int y) {
  if (x < 32) return y < 32 ? 0x00AAAA : 0xAA5500;
  return Scene(x, y);
}

Picture Converted(const TempDir& dir, const std::vector<std::string>& options) {
  std::vector<std::string> args = options;
  args.push_back(dir.str() + "/in.png");
  args.push_back(dir.str() + "/out.xrp");
  EXPECT_EQ(Tool(args), 0);
  std::vector<uint8_t> bytes;
  std::string error;
  Picture picture;
  EXPECT_TRUE(ReadFileBytes(dir.str() + "/out.xrp", bytes, error) &&
              DecodeXrp(bytes, picture, error))
      << error;
  return picture;
}

// A picture for the start screen takes the palette that the start screen's pictures
// share, and no pixel takes 1 or 3-6 (a VGA shows them as the start screen's greys),
// not even where the image is exactly those colours.
TEST(PictureTool, GameColoursArePinnedAndTheVgaGreysLeftToTheFrame) {
  TempDir dir;
  std::string error;
  ASSERT_TRUE(WriteRgbPng(dir.str() + "/in.png", Image(64, 64, CyanBrownScene), error)) << error;
  const Picture picture = Converted(dir, {"--dither", "--game-colours"});
  for (int k = 0; k < 16; ++k) EXPECT_EQ(picture.palette[k], kGameColours[k]) << k;
  for (uint8_t index : picture.pixels) {
    ASSERT_TRUE(index != 1 && (index < 3 || index > 6)) << int(index);
  }
  // The brown quarter takes the nearest colour left to pictures, colour 2's orange.
  EXPECT_EQ(picture.At(4, 40), 2);
  EXPECT_NE(picture.At(4, 4), 0);

  // Pins and unmapped entries by hand: entry 1 light yellow, 11 (light cyan) unused.
  const Picture pinned = Converted(dir, {"--pin", "1=62,15=63", "--unmapped", "11"});
  EXPECT_EQ(pinned.palette[1], 62);
  EXPECT_EQ(pinned.palette[15], 63);
  for (uint8_t index : pinned.pixels) ASSERT_NE(index, 11);
}

TEST(PictureTool, BadPinsAndUnmappedListsAreRefused) {
  TempDir dir;
  std::string error;
  ASSERT_TRUE(WriteRgbPng(dir.str() + "/in.png", Image(8, 8, Scene), error)) << error;
  const std::string in = dir.str() + "/in.png", out = dir.str() + "/out.xrp";
  for (const std::vector<std::string>& bad : {std::vector<std::string>{"--pin", "16=0"},
                                              {"--pin", "1=64"},
                                              {"--pin", "1"},
                                              {"--pin", "1=2,"},
                                              {"--pin"},
                                              {"--unmapped", "3=3"},
                                              {"--unmapped", "x"},
                                              {"--unmapped", ""}}) {
    std::vector<std::string> args = bad;
    args.push_back(in);
    args.push_back(out);
    std::string errors;
    EXPECT_EQ(Tool(args, &errors), 1) << bad[0] << " " << (bad.size() > 1 ? bad[1] : "");
    EXPECT_NE(errors.find(bad[0]), std::string::npos) << errors;
  }
  EXPECT_FALSE(std::filesystem::exists(out));
}

}  // namespace
}  // namespace krox::pictures
