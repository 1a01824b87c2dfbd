// SPDX-License-Identifier: GPL-2.0-or-later
// The picture generator's scene format and renderer: faults named by line, shapes
// where the scene puts them, and the same pixels however the rows are shared out.
#include <gtest/gtest.h>

#include "Render.h"
#include "Scene.h"

namespace krox::scene {
namespace {

TEST(Scene, FaultsAreNamedWithTheirLine) {
  struct Case {
    std::string text;
    const char* message;
  };
  const Case cases[] = {
      {"size 8 8\nwobble 3\n", "line 2: unknown statement \"wobble\""},
      {"size 8 8\nmaterial m #12345\n", "line 2: expected a colour #rrggbb, found \"#12345\""},
      {"size 8 8\nsphere 0 0 0 1 chalk\n", "line 2: unknown material \"chalk\""},
      {"size 8 8\nmaterial m #ffffff\nsphere 0 0 zero 1 m\n",
       "line 3: expected a number, found \"zero\""},
      {"size 8 8\nmaterial m #ffffff\ngroup {\n  sphere 0 0 0 1 m\n", "missing }"},
      {"size 8 8\nmaterial m #ffffff\nboard pitch 1 stone 0.4 0.1 0.4 round 0.05 m {\n "
       "########\n}\n",
       "a board has 8 rows"},
      {"size 8 8\nmaterial m #ffffff\nboard pitch 1 stone 0.4 0.1 0.4 round 0.05 m {\n"
       "########\n########\n####x###\n########\n########\n########\n########\n########\n}\n",
       "8 cells of #"},
      {"size 8 8\npin 16 333\n", "line 2: pin INDEX RGB: an index 0-15"},
      {"size 8 8\npin 3 343\n", "line 2: expected three colour levels 0-3"},
      {"size 8 8\nunmapped 3 16\n", "line 2: unmapped INDEX...: indices 0-15"},
      {"size 8 8\nunmapped\ndither off\n", "unmapped INDEX...: at least one index"},
      {"material m #ffffff\n", "no size given"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Scene scene;
    std::string error;
    EXPECT_FALSE(ParseScene(c.text, scene, error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

TEST(Scene, PaletteStatementsSayWhatThePictureKeeps) {
  Scene scene;
  std::string error;
  ASSERT_TRUE(ParseScene("size 8 8\ngame-colours\nunmapped 3 6\npalette KAP.XRP\npin 1 001\n",
                         scene, error))
      << error;
  EXPECT_TRUE(scene.gameColours);
  EXPECT_TRUE(scene.takeArrangedPalette);
  EXPECT_EQ(scene.arrangeFile, "KAP.XRP");
  EXPECT_EQ(scene.pinned[1], 8);
  for (int k = 0; k < 16; ++k) EXPECT_EQ(scene.unmapped[k], k == 3 || k == 6) << k;
}

// A board seen in the game's slanted view: cells 16 px across, rows 8 px down and
// 8 px left; column 1 of row 1 has no stone.
const char* const kBoardScene = R"(
size 200 100
aspect 1
samples 2
camera oblique 100 50 16 -8 8
background #000000
light -0.3 1 0.3 #ffffff 1 shadow
ambient #ffffff 0.2
material stone #008080 top #00ffff nodither
board pitch 1 stone 0.4 0.1 0.4 round 0.02 stone {
  ########
  #.######
  ########
  ########
  ########
  ########
  ########
  ########
}
)";

// Where the middle of cell (column, row)'s top lies: columns 0-7 from the left,
// rows 0-7 from the back.
std::pair<int, int> CellTop(int column, int row) {
  return {static_cast<int>(100 + 16 * (column - 3.5) - 8 * (row - 3.5)),
          static_cast<int>(50 + 8 * (row - 3.5))};
}

TEST(Scene, BoardStonesStandOnTheirCellsWithLighterTops) {
  Scene scene;
  std::string error;
  ASSERT_TRUE(ParseScene(kBoardScene, scene, error)) << error;
  const Rendering r = Render(scene, 1);
  auto at = [&](std::pair<int, int> p) { return r.image.At(p.first, p.second); };
  const pictures::Rgb top = at(CellTop(0, 0));
  EXPECT_GT(top & 255, 200u);  // the lit top: bright cyan
  EXPECT_EQ(top >> 16, 0u);
  EXPECT_EQ(at(CellTop(1, 1)), 0u);   // the missing stone: the black background
  EXPECT_EQ(at(CellTop(2, 1)), top);  // its neighbours: tops like any other
  EXPECT_EQ(at(CellTop(7, 7)), top);
  EXPECT_EQ(r.image.At(2, 2), 0u);  // outside the board
  EXPECT_EQ(r.ditherMask[static_cast<size_t>(CellTop(0, 0).second) * 200 + CellTop(0, 0).first], 0);
  // The same pixels from three threads as from one.
  EXPECT_EQ(Render(scene, 3).image.pixels, r.image.pixels);
}

TEST(Scene, SmoothUnionsMirrorsCutsAndLetteringShowWhereTheSceneSaysSo) {
  const char* const text = R"(
size 96 64
aspect 1
samples 1
camera perspective 0 0 10  0 0 0  30
background #000000
ambient #ffffff 1
material white #ffffff flat
material red #ff0000 flat
group blend 0.2 mirror {
  sphere 1.2 0 0 0.5 white
}
cut sphere 1.2 0 0.6 0.3 white
lettering at -0.5 -2 0 height 0.8 depth 0.2 bevel 0.05 red outline 1 {
  rect 0 0 0.3 1
  advance 0.5
  ring 0.3 0.5 0.3 0.3 0.2
}
outline 1 1 #0000ff
)";
  Scene scene;
  std::string error;
  ASSERT_TRUE(ParseScene(text, scene, error)) << error;
  const Rendering r = Render(scene, 2);
  // Pixels per world unit at the target's distance: 96 / (2 * 10 * tan 15 degrees).
  const float unit = 96.0f / (20.0f * std::tan(15.0f * 3.14159265f / 180.0f));
  auto at = [&](float x, float y) -> pictures::Rgb {
    const int px = static_cast<int>(48 + x * unit), py = static_cast<int>(32 - y * unit);
    if (px < 0 || py < 0 || px >= 96 || py >= 64) {
      ADD_FAILURE() << "outside the picture: " << x << ", " << y;
      return 1;
    }
    return r.image.At(px, py);
  };
  EXPECT_EQ(at(-1.2f, 0.35f), 0xFFFFFFu);   // the mirrored sphere on the left
  EXPECT_EQ(at(1.2f, 0.35f), 0xFFFFFFu);    // and the sphere itself
  EXPECT_EQ(at(0, 1.5f), 0u);               // empty sky above
  EXPECT_EQ(at(-0.38f, -1.6f), 0xFF0000u);  // the letter's stem
  EXPECT_EQ(at(0.14f, -1.6f), 0u);          // the ring's hole
  EXPECT_EQ(at(0.14f, -1.38f), 0xFF0000u);  // the ring's top
  // The outline: blue just outside the stem's left edge.
  EXPECT_EQ(at(-0.5f - 0.7f / unit, -1.6f), 0x0000FFu);
}

}  // namespace
}  // namespace krox::scene
