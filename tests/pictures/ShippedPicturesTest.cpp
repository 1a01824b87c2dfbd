// The title picture and the four portraits that the build renders: their sizes and
// palettes as the start screen needs them, and the same bytes from every rendering.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "Picture.h"
#include "TestGame.h"

namespace krox::pictures {
namespace {

const std::string kBuilt = KROX_BINARY_DIR "/data/";
const char* const kPortraits[] = {"KAP", "DEX", "FIS", "LOM"};

Picture Load(const std::string& path) {
  std::vector<uint8_t> bytes;
  std::string error;
  Picture picture;
  EXPECT_TRUE(ReadFileBytes(path, bytes, error) && DecodeXrp(bytes, picture, error)) << path << ": " << error;
  return picture;
}

double Lightness(uint8_t value) {
  const Rgb c = EgaRgb(value);
  return 0.299 * (c >> 16) + 0.587 * ((c >> 8) & 255) + 0.114 * (c & 255);
}

// Colours the start screen turns grey on a VGA would change a picture there.
void ExpectSameOnEgaAndVga(const Picture& p) {
  for (uint8_t v : p.palette) {
    for (uint8_t grey : {1, 2, 3, 4, 5, 20}) EXPECT_NE(v, grey);
  }
}

TEST(ShippedPictures, TitleFillsTheScreenWithSixteenColours) {
  const Picture title = Load(kBuilt + "VELKARO.XRP");
  EXPECT_EQ(title.width, 640);
  EXPECT_EQ(title.height, 350);
  EXPECT_EQ(title.palette[0], 0);
  ExpectSameOnEgaAndVga(title);
  std::set<uint8_t> used(title.pixels.begin(), title.pixels.end());
  EXPECT_EQ(used.size(), 16u);
  // The bottom rows, seen first as the picture rises, are not empty sky.
  std::set<uint8_t> bottom;
  for (int y = 300; y < 350; ++y)
    for (int x = 0; x < 640; ++x) bottom.insert(title.At(x, y));
  EXPECT_GE(bottom.size(), 6u);
}

TEST(ShippedPictures, PortraitsFitTheFrameAndRampItsSixColours) {
  std::set<std::array<uint8_t, 6>> ramps;
  for (const char* name : kPortraits) {
    SCOPED_TRACE(name);
    const Picture p = Load(kBuilt + name + ".XRP");
    EXPECT_LE(p.width, 192);
    EXPECT_LE(p.height, 128);
    EXPECT_EQ(p.width % 8, 0);
    EXPECT_EQ(p.palette[0], 0);
    ExpectSameOnEgaAndVga(p);
    // The frame's rectangles, colours 1 to 6 from the outside in: six colours
    // growing lighter.
    std::array<uint8_t, 6> ramp;
    for (int k = 1; k <= 6; ++k) {
      ramp[k - 1] = p.palette[k];
      if (k > 1) {
        EXPECT_GT(Lightness(p.palette[k]), Lightness(p.palette[k - 1])) << k;
      }
    }
    ramps.insert(ramp);
    // A dark plain background: the corners are colour 0.
    for (auto [x, y] : {std::pair{5, 0}, {p.width - 1, 0}, {5, p.height - 1}, {p.width - 1, p.height - 1}}) {
      EXPECT_EQ(p.palette[p.At(x, y)], 0) << x << "," << y;
    }
    // The texts of the portrait screen stay legible on black: the name (12), the
    // headings (14) and the skill lines (9).
    for (int k : {9, 12, 14}) EXPECT_GT(Lightness(p.palette[k]), 100) << k;
  }
  EXPECT_EQ(ramps.size(), 4u);  // each its own colour
}

// The show with the real pictures, whole or cut short by a key during the title (the
// first portrait's palette then was the last one loaded): the game afterwards shows
// the start palette, its stones light cyan, the top-ten panel pale yellow.
TEST(ShippedPictures, TheGameShowsItsOwnColoursAfterTheShow) {
  for (const bool cutShort : {false, true}) {
    for (const int adapter : {Graphics::kVga, Graphics::kEga}) {
      SCOPED_TRACE(std::string(cutShort ? "cut short, " : "whole show, ") + (adapter == Graphics::kVga ? "VGA" : "EGA"));
      HeadlessOptions options = test::TestOptions();
      options.skipIntro = false;
      options.adapter = adapter;
      test::Game game(options);
      for (const char* name : {"VELKARO.XRP", "KAP.XRP", "DEX.XRP", "FIS.XRP", "LOM.XRP", "KAP.XRI", "DEX.XRI",
                               "FIS.XRI", "LOM.XRI"}) {
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(ReadFileBytes(kBuilt + name, bytes, error)) << error;
        game.dir().Write(name, bytes);
      }
      if (cutShort) {
        game.Run(300);
        game.Key("Esc");
      }
      game.Run(7000);
      Video& video = game.machine().video;
      ASSERT_EQ(video.visualPage, 0);
      EXPECT_EQ(video.PaletteEntry(0), 0);
      EXPECT_EQ(video.PaletteEntry(2), 55);
      for (int k = 7; k < 16; ++k) EXPECT_EQ(video.PaletteEntry(k), Video::kDefaultPalette[k]) << k;
      EXPECT_EQ(video.Rgb(11), 0x55FFFFu);
      EXPECT_EQ(video.Rgb(2), 0xFFFFAAu);
    }
  }
}

TEST(ShippedPictures, RenderingAgainGivesTheSameBytes) {
  test::TempDir dir;
  // The portraits first: the title follows the first one's palette.
  for (const char* name : {"kap", "dex", "fis", "lom", "velkaro"}) {
    SCOPED_TRACE(name);
    std::string upper = name;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::string out = dir.str() + "/" + upper + ".XRP";
    // Another number of threads than the build's: the rows they share out do not matter.
    const std::string command = std::string(KROX_SCENE_TOOL) + " " + KROX_SOURCE_DIR "/data/src/pictures/" + name +
                                ".txt " + out + " --threads 3";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<uint8_t> built;
    std::string error;
    ASSERT_TRUE(ReadFileBytes(kBuilt + upper + ".XRP", built, error)) << error;
    EXPECT_EQ(dir.Read(upper + ".XRP"), built);
  }
}

}  // namespace
}  // namespace krox::pictures
