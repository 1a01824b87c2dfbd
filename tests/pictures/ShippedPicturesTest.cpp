// SPDX-License-Identifier: GPL-2.0-or-later
// The title picture and the four portraits that the build renders: their sizes and
// palettes as the start screen needs them, and the same bytes from every rendering.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

#include "Picture.h"
#include "TestGame.h"
#include "platform/Speed.h"

namespace krox::pictures {
namespace {

const std::string kBuilt = KROX_BINARY_DIR "/data/";
const char* const kPortraits[] = {"KAP", "DEX", "FIS", "LOM"};

Picture Load(const std::string& path) {
  std::vector<uint8_t> bytes;
  std::string error;
  Picture picture;
  EXPECT_TRUE(ReadFileBytes(path, bytes, error) && DecodeXrp(bytes, picture, error))
      << path << ": " << error;
  return picture;
}

// The palette all five pictures share: the game's own colours at their numbers, with
// colour 2 light orange (start-up sets it to pale yellow afterwards).
constexpr std::array<uint8_t, 16> kSharedPalette = {0,  1,  46, 3,  4,  5,  20, 7,
                                                    56, 57, 58, 59, 60, 61, 62, 63};

// A start-screen picture's palette stays in force, and the picture still on screen
// scrolls away in the next one's: each has the shared palette, and no pixel takes
// blue, cyan, red, magenta or brown, which a VGA shows as the start screen's greys,
// so that a picture looks the same on both adapters.
void ExpectTheSharedPaletteSameOnEgaAndVga(const Picture& p) {
  EXPECT_EQ(p.palette, kSharedPalette);
  for (uint8_t index : p.pixels) {
    ASSERT_TRUE(index != 1 && (index < 3 || index > 6)) << int(index);
  }
}

std::map<uint8_t, size_t> Histogram(const Picture& p) {
  std::map<uint8_t, size_t> counts;
  for (uint8_t index : p.pixels) ++counts[index];
  return counts;
}

TEST(ShippedPictures, TitleFillsTheScreenWithAllItsColours) {
  const Picture title = Load(kBuilt + "VELKARO.XRP");
  EXPECT_EQ(title.width, 640);
  EXPECT_EQ(title.height, 350);
  ExpectTheSharedPaletteSameOnEgaAndVga(title);
  // Most of the eleven colours it may take.
  EXPECT_GE(Histogram(title).size(), 9u);
  // The bottom rows, seen first as the picture rises, are not empty sky.
  std::set<uint8_t> bottom;
  for (int y = 300; y < 350; ++y)
    for (int x = 0; x < 640; ++x) bottom.insert(title.At(x, y));
  EXPECT_GE(bottom.size(), 6u);
}

TEST(ShippedPictures, PortraitsFitTheFrameEachInItsOwnColour) {
  // The colour that most of each character is painted in, among the chromatic ones.
  const std::map<std::string, uint8_t> mainColour = {
      {"KAP", 9}, {"DEX", 12}, {"FIS", 10}, {"LOM", 13}};
  for (const char* name : kPortraits) {
    SCOPED_TRACE(name);
    const Picture p = Load(kBuilt + name + ".XRP");
    EXPECT_LE(p.width, 192);
    EXPECT_LE(p.height, 128);
    EXPECT_EQ(p.width % 8, 0);
    ExpectTheSharedPaletteSameOnEgaAndVga(p);
    // A dark plain background: the corners are colour 0.
    for (auto [x, y] :
         {std::pair{5, 0}, {p.width - 1, 0}, {5, p.height - 1}, {p.width - 1, p.height - 1}}) {
      EXPECT_EQ(p.palette[p.At(x, y)], 0) << x << "," << y;
    }
    std::map<uint8_t, size_t> counts = Histogram(p);
    for (uint8_t grey : {0, 7, 8, 15}) counts.erase(grey);
    ASSERT_FALSE(counts.empty());
    const auto most =
        std::max_element(counts.begin(), counts.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
    EXPECT_EQ(most->first, mainColour.at(name));
    // The light orange of skin and warm highlights is there too.
    EXPECT_GT(counts[2], 20u);
  }
}

// Which of the sixteen colours the game names an RGB colour is nearest (`named` holds
// them as a game without the start screen shows them).
int NearestNamed(uint32_t rgb, const std::array<uint32_t, 16>& named) {
  auto distance = [](uint32_t a, uint32_t b) {
    int d = 0;
    for (int shift : {16, 8, 0}) {
      const int c = static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255);
      d += c * c;
    }
    return d;
  };
  int best = 0;
  for (int k = 1; k < 16; ++k) {
    if (distance(rgb, named[k]) < distance(rgb, named[best])) best = k;
  }
  return best;
}

void WriteShippedStartScreenFiles(const test::TempDir& dir) {
  for (const char* name : {"VELKARO.XRP", "KAP.XRP", "DEX.XRP", "FIS.XRP", "LOM.XRP", "KAP.XRI",
                           "DEX.XRI", "FIS.XRI", "LOM.XRI"}) {
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(ReadFileBytes(kBuilt + name, bytes, error)) << error;
    dir.Write(name, bytes);
  }
}

// The show with the real pictures, whole or cut short by a key during the title or a
// portrait's slide (the last palette loaded is then that of the portrait drawn last):
// the game afterwards shows each colour number in the colour it names. On an EGA
// exactly as a game without the start screen does; on a VGA too, but for the greys
// that the start screen made of registers 3 and 20 (colours 3 and 6), and colours 1,
// 4 and 5, whose registers it made grey too: those show another colour that still
// reads as blue, red and magenta.
TEST(ShippedPictures, TheGameShowsItsOwnColoursAfterTheShow) {
  // Slides take about 960 ms each: title, then portraits 1-4.
  for (const int keyAt : {300, 1450, 2400, 3350, 4300, -1}) {
    for (const int adapter : {Graphics::kVga, Graphics::kEga}) {
      const bool vga = adapter == Graphics::kVga;
      SCOPED_TRACE(
          (keyAt < 0 ? std::string("whole show, ") : "key at " + std::to_string(keyAt) + " ms, ") +
          (vga ? "VGA" : "EGA"));
      HeadlessOptions options = test::TestOptions();
      options.adapter = adapter;
      test::Game plain(options);
      options.skipIntro = false;
      test::Game game(options);
      WriteShippedStartScreenFiles(game.dir());
      if (keyAt >= 0) {
        game.Run(keyAt);
        game.Key("Esc");
      }
      game.Run(7000);
      plain.Run(1000);
      Video& video = game.machine().video;
      ASSERT_EQ(video.visualPage, 0);
      EXPECT_EQ(game.Pixel(1, 1), 15);  // the main screen
      std::array<uint32_t, 16> named{};
      for (int k = 0; k < 16; ++k) named[k] = plain.machine().video.Rgb(k);
      for (int k = 0; k < 16; ++k) {
        SCOPED_TRACE(k);
        const uint32_t rgb = video.Rgb(k);
        if (k == 2) {
          EXPECT_EQ(rgb, 0xFFFFAAu);  // pale yellow
        } else if (vga && (k == 3 || k == 6)) {
          EXPECT_TRUE((rgb >> 16) == (rgb & 255) && ((rgb >> 8) & 255) == (rgb & 255))
              << std::hex << rgb;
          EXPECT_EQ(video.PaletteEntry(k), plain.machine().video.PaletteEntry(k));
        } else if (vga && (k == 1 || k == 4 || k == 5)) {
          EXPECT_EQ(NearestNamed(rgb, named), k) << std::hex << rgb;
          EXPECT_NE(rgb, named[k]);  // the named colour's own register is grey now
        } else {
          EXPECT_EQ(rgb, named[k]) << std::hex << rgb;
        }
      }
    }
  }
}

// The first row of the visual page from which it shows page 1's rows from row `from`
// on, to the bottom; the page's height if none.
int RowWherePageOneBegins(const Video& video, int from) {
  for (int y0 = 0; y0 < Video::kHeight; ++y0) {
    bool same = true;
    for (int y = y0; y < Video::kHeight && same; ++y)
      for (int x = 0; x < Video::kWidth && same; ++x)
        same = video.Pixel(0, x, y) == video.Pixel(1, x, y - y0 + from);
    if (same) return y0;
  }
  return Video::kHeight;
}

// Through the whole show, at ten moments of each portrait's slide: the picture that
// scrolls away (the title, then each portrait in turn) shows every pixel in the colour
// it had while it came in and stood, though the next picture's palette has loaded.
TEST(ShippedPictures, NoPictureChangesColourWhileItScrollsAway) {
  const double stepMs = (speed::kSlideStepUs + speed::kPollUs) / 1000.0;
  for (const int adapter : {Graphics::kVga, Graphics::kEga}) {
    SCOPED_TRACE(adapter == Graphics::kVga ? "VGA" : "EGA");
    HeadlessOptions options = test::TestOptions();
    options.adapter = adapter;
    options.skipIntro = false;
    test::Game game(options);
    WriteShippedStartScreenFiles(game.dir());
    Video& video = game.machine().video;
    auto colours = [&] {
      std::array<uint32_t, 16> c{};
      for (int k = 0; k < 16; ++k) c[k] = video.Rgb(k);
      return c;
    };
    // Halfway through the title's slide: it stands on the rows from `top` down, and
    // is in `top - 1` steps later.
    uint64_t now = 500;
    game.Run(now);
    const int top = RowWherePageOneBegins(video, 0);
    ASSERT_GT(top, 100);
    ASSERT_LT(top, 250);
    const double titleIn = static_cast<double>(now) + (top - 1) * stepMs;
    std::array<uint32_t, 16> outgoing = colours();  // the title's, while it rises
    for (int p = 1; p <= 4; ++p) {
      SCOPED_TRACE("portrait " + std::to_string(p) + " comes in");
      std::array<uint32_t, 16> incoming{};
      for (int moment = 0; moment < 10; ++moment) {
        const auto at =
            static_cast<uint64_t>(titleIn + (350 * (p - 1) + 35 * moment + 17) * stepMs);
        game.Run(at - now);
        now = at;
        ASSERT_EQ(video.visualPage, 0);
        incoming = colours();
        // The new page shows its rows from row 1 on; its rows 0 and 1 stand just
        // above, moved up with what scrolls away.
        const int outgoingRows = RowWherePageOneBegins(video, 1) - 2;
        SCOPED_TRACE("moment " + std::to_string(moment) + ", " + std::to_string(outgoingRows) +
                     " rows going");
        ASSERT_GT(outgoingRows, 5);
        ASSERT_LT(outgoingRows, 345);
        const std::vector<uint32_t> shot = game.engine().Screen();
        size_t lit = 0;
        for (int y = 0; y < outgoingRows; ++y) {
          for (int x = 0; x < Video::kWidth; ++x) {
            const uint8_t index = video.Pixel(0, x, y);
            lit += index != 0;
            ASSERT_EQ(shot[y * Video::kWidth + x], outgoing[index])
                << x << "," << y << " colour " << int(index);
          }
        }
        EXPECT_GT(lit, 50u);
      }
      outgoing = incoming;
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
    const std::string command = std::string(KROX_SCENE_TOOL) + " " +
                                KROX_SOURCE_DIR "/data/src/pictures/" + name + ".txt " + out +
                                " --threads 3";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<uint8_t> built;
    std::string error;
    ASSERT_TRUE(ReadFileBytes(kBuilt + upper + ".XRP", built, error)) << error;
    EXPECT_EQ(dir.Read(upper + ".XRP"), built);
  }
}

}  // namespace
}  // namespace krox::pictures
