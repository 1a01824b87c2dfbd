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

// A start-screen picture's palette stays in force: it keeps the game's colours at the
// game's colour numbers, chooses only 1, 2, 4, 5 and 13, and nowhere uses a colour the
// start screen turns grey on a VGA, so it looks the same on both adapters.
void ExpectGameColoursAndSameOnEgaAndVga(const Picture& p) {
  const std::array<int, 16> game = {0, -1, -1, 3, -1, -1, 20, 7, 56, 57, 58, 59, 60, -1, 62, 63};
  for (int k = 0; k < 16; ++k) {
    if (game[k] >= 0) {
      EXPECT_EQ(p.palette[k], game[k]) << k;
    } else {
      for (uint8_t grey : {1, 2, 3, 4, 5, 20}) EXPECT_NE(p.palette[k], grey) << k;
    }
  }
  // Colours 3 and 6 (cyan and brown on an EGA, greys on a VGA) are only the frame's.
  for (uint8_t index : p.pixels) {
    ASSERT_NE(index, 3);
    ASSERT_NE(index, 6);
  }
}

TEST(ShippedPictures, TitleFillsTheScreenWithAllItsColours) {
  const Picture title = Load(kBuilt + "VELKARO.XRP");
  EXPECT_EQ(title.width, 640);
  EXPECT_EQ(title.height, 350);
  ExpectGameColoursAndSameOnEgaAndVga(title);
  // It scrolls away in the first portrait's palette: it is drawn in that palette.
  EXPECT_EQ(title.palette, Load(kBuilt + "KAP.XRP").palette);
  std::set<uint8_t> used(title.pixels.begin(), title.pixels.end());
  EXPECT_GE(used.size(), 12u);
  // The bottom rows, seen first as the picture rises, are not empty sky.
  std::set<uint8_t> bottom;
  for (int y = 300; y < 350; ++y)
    for (int x = 0; x < 640; ++x) bottom.insert(title.At(x, y));
  EXPECT_GE(bottom.size(), 6u);
}

TEST(ShippedPictures, PortraitsFitTheFrameAndRampItsFreeColours) {
  std::set<std::array<uint8_t, 4>> ramps;
  std::set<uint8_t> warm;
  for (const char* name : kPortraits) {
    SCOPED_TRACE(name);
    const Picture p = Load(kBuilt + name + ".XRP");
    EXPECT_LE(p.width, 192);
    EXPECT_LE(p.height, 128);
    EXPECT_EQ(p.width % 8, 0);
    ExpectGameColoursAndSameOnEgaAndVga(p);
    // The frame's rectangles, colours 1 to 6 from the outside in: the portrait's own
    // 1, 2, 4 and 5 grow lighter.
    const std::array<uint8_t, 4> ramp = {p.palette[1], p.palette[2], p.palette[4], p.palette[5]};
    for (size_t k = 1; k < ramp.size(); ++k) EXPECT_GT(Lightness(ramp[k]), Lightness(ramp[k - 1])) << k;
    ramps.insert(ramp);
    warm.insert(p.palette[13]);
    // A dark plain background: the corners are colour 0.
    for (auto [x, y] : {std::pair{5, 0}, {p.width - 1, 0}, {5, p.height - 1}, {p.width - 1, p.height - 1}}) {
      EXPECT_EQ(p.palette[p.At(x, y)], 0) << x << "," << y;
    }
    // Its own colours are what it is painted in: most of the figure is neither black
    // nor one of the game's colours.
    size_t own = 0, figure = 0;
    for (uint8_t index : p.pixels) {
      figure += index != 0;
      own += index == 1 || index == 2 || index == 4 || index == 5 || index == 13;
    }
    EXPECT_GT(own * 4, figure) << own << " of " << figure;
  }
  EXPECT_EQ(ramps.size(), 4u);  // each its own colour
  // The skin colour is shared: a face keeps it while its portrait slides away in the
  // next one's palette.
  EXPECT_EQ(warm.size(), 1u);
}

// The show with the real pictures, whole or cut short by a key during the title or a
// portrait's slide (the last palette loaded is then the title's or that portrait's):
// the game afterwards shows its own colours at the colour numbers it uses, as a game
// without the start screen does; on a VGA colours 3 and 6 show the greys the start
// screen made of their registers.
TEST(ShippedPictures, TheGameShowsItsOwnColoursAfterTheShow) {
  // Slides take about 960 ms each: title, then portraits 1-4.
  for (const int keyAt : {300, 1450, 2400, 3350, 4300, -1}) {
    for (const int adapter : {Graphics::kVga, Graphics::kEga}) {
      const bool vga = adapter == Graphics::kVga;
      SCOPED_TRACE((keyAt < 0 ? std::string("whole show, ") : "key at " + std::to_string(keyAt) + " ms, ") +
                   (vga ? "VGA" : "EGA"));
      HeadlessOptions options = test::TestOptions();
      options.adapter = adapter;
      test::Game plain(options);
      options.skipIntro = false;
      test::Game game(options);
      for (const char* name : {"VELKARO.XRP", "KAP.XRP", "DEX.XRP", "FIS.XRP", "LOM.XRP", "KAP.XRI", "DEX.XRI",
                               "FIS.XRI", "LOM.XRI"}) {
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(ReadFileBytes(kBuilt + name, bytes, error)) << error;
        game.dir().Write(name, bytes);
      }
      if (keyAt >= 0) {
        game.Run(keyAt);
        game.Key("Esc");
      }
      game.Run(7000);
      plain.Run(1000);
      Video& video = game.machine().video;
      ASSERT_EQ(video.visualPage, 0);
      EXPECT_EQ(game.Pixel(1, 1), 15);  // the main screen
      for (int k : {0, 2, 3, 6, 7, 8, 9, 10, 11, 12, 14, 15}) {
        SCOPED_TRACE(k);
        EXPECT_EQ(video.PaletteEntry(k), plain.machine().video.PaletteEntry(k));
        const uint32_t rgb = video.Rgb(k);
        if (vga && (k == 3 || k == 6)) {
          EXPECT_TRUE((rgb >> 16) == (rgb & 255) && ((rgb >> 8) & 255) == (rgb & 255)) << std::hex << rgb;
        } else {
          EXPECT_EQ(rgb, plain.machine().video.Rgb(k)) << std::hex << rgb;
        }
      }
      EXPECT_EQ(video.Rgb(2), 0xFFFFAAu);
    }
  }
}

TEST(ShippedPictures, RenderingAgainGivesTheSameBytes) {
  test::TempDir dir;
  // The portraits first: the title takes the first one's palette.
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
