// SPDX-License-Identifier: GPL-2.0-or-later
// The BGI drawing primitives on the emulated adapter: geometry of the 3-D bars and
// circles the game fills, flood-fill edge cases, images, and clipping far off screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "platform/Graphics.h"
#include "platform/Video.h"

namespace krox {
namespace {

// Draws with each primitive on an emulated adapter, then reads the result back, either pixel by
// pixel through the active page or as a snapshot of all display memory. The base fixture enters
// VGA graphics mode before each test and supplies the counting and snapshot helpers; bars, circles
// and lines add parameterised cases, and the image fixture first paints a varied page. Most checks
// combine a few exact pixels with a count over the page, so that a stray pixel elsewhere also
// fails. Colour and fill style persist between calls, so their order within a test matters.
struct Point {
  int x, y;
};

// Both corners are inclusive and must be given in ascending order: {10, 10, 50, 30} holds 41 x 21
// pixels.
struct Box {
  int x1, y1, x2, y2;
  bool Contains(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

class GraphicsTest : public ::testing::Test {
 protected:
  GraphicsTest() { gfx.initgraph(Graphics::kVga, 1); }

  // All four planes of display memory, both pages.
  std::vector<uint8_t> Memory() const {
    std::vector<uint8_t> bytes;
    // Each plane adds 0x10000 bytes, while two pages of 640 x 350 at eight pixels a byte need only
    // 56000. Comparing snapshots therefore also notices writes that land outside both pages.
    for (int p = 0; p < 4; ++p) bytes.insert(bytes.end(), video.Plane(p), video.Plane(p) + 0x10000);
    return bytes;
  }
  // Pixels of the active page with colour c, inside `box` or (inside false) outside it.
  int Count(uint8_t c, Box box = {0, 0, Graphics::kMaxX, Graphics::kMaxY},
            bool inside = true) const {
    int n = 0;
    for (int y = 0; y <= Graphics::kMaxY; ++y) {
      for (int x = 0; x <= Graphics::kMaxX; ++x) {
        // Comparing the two booleans selects the inside or the outside with one test. getpixel
        // reads the active page, so a test must switch pages before counting on the other one.
        if (box.Contains(x, y) == inside && gfx.getpixel(x, y) == c) ++n;
      }
    }
    return n;
  }
  int CountOutside(uint8_t c, Box box) const { return Count(c, box, false); }
  // Leaves the solid fill style in colour c behind, so a test that fills afterwards has to set its
  // own style first.
  void Paint(uint8_t c) {
    gfx.setfillstyle(1, c);
    gfx.bar(0, 0, Graphics::kMaxX, Graphics::kMaxY);
  }

  std::unique_ptr<Video> videoOwner = std::make_unique<Video>();
  // Members are initialised in declaration order: the reference needs videoOwner, and gfx needs
  // the reference, so these three must stay in this sequence.
  Video& video = *videoOwner;
  Graphics gfx{video};
};

constexpr int kScreenPixels = Video::kWidth * Video::kHeight;

// --- 3-D bars: the stone slab and the figure's slab ---

struct Bar3dCase {
  // Becomes the test's name suffix, so it must be unique within the suite and hold only characters
  // googletest accepts there.
  std::string name;
  int x1, y1, x2, y2, depth;
  uint8_t outline, fill;
  Box extent;                // front face plus the receding edges
  Point farCorner;           // right end of the top face's back edge
  // Listed in fill order, each in an area of its own: the test expects every later seed to be
  // still black after an earlier one is filled.
  std::vector<Point> seeds;  // where the game starts its flood fills
  std::vector<Point> inTop;  // points that must lie inside the top face
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Bar3dCase.
void PrintTo(const Bar3dCase& c, std::ostream* os) { *os << c.name; }

class Bar3dTest : public GraphicsTest, public ::testing::WithParamInterface<Bar3dCase> {};

TEST_P(Bar3dTest, SeedsLieInsideSeparateFaces) {
  const Bar3dCase& c = GetParam();
  gfx.setcolor(c.outline);
  gfx.setfillstyle(1, c.fill);
  gfx.bar3d(c.x1, c.y1, c.x2, c.y2, c.depth, 1);

  // The cases give corners in either order; the stone has y1 = 150 and y2 = 148, so top becomes
  // 148 and bottom 150.
  const int left = std::min(c.x1, c.x2), right = std::max(c.x1, c.x2);
  const int top = std::min(c.y1, c.y2), bottom = std::max(c.y1, c.y2);
  EXPECT_EQ(gfx.getpixel(left, bottom), c.outline);
  EXPECT_EQ(gfx.getpixel(right, top), c.outline);
  // The stone's front face is only three rows high, so (101, 149) lies on its single row between
  // the outlines.
  EXPECT_EQ(gfx.getpixel(left + 1, top + 1), c.fill) << "front face is filled";
  EXPECT_EQ(gfx.getpixel(c.farCorner.x, c.farCorner.y), c.outline);
  EXPECT_EQ(gfx.getpixel(c.farCorner.x, c.farCorner.y - 1), 0) << "rises no further";
  EXPECT_EQ(gfx.getpixel(left + c.depth, c.farCorner.y), c.outline) << "back-left corner";
  // Counting black outside the extent proves nothing was drawn there. The stone's extent is 32 x
  // 11 = 352 pixels, which leaves 224000 - 352 = 223648.
  EXPECT_EQ(CountOutside(0, c.extent),
            kScreenPixels - (c.extent.x2 - c.extent.x1 + 1) * (c.extent.y2 - c.extent.y1 + 1));
  // A seed must be black before the fills: on the outline a flood fill would do nothing, and in
  // the front face the area is already coloured.
  for (const Point& s : c.seeds) EXPECT_EQ(gfx.getpixel(s.x, s.y), 0) << "seed on an edge";

  // Each seed's fill stays within the slab and leaves the other faces alone.
  for (size_t i = 0; i < c.seeds.size(); ++i) {
    gfx.floodfill(c.seeds[i].x, c.seeds[i].y, c.outline);
    EXPECT_EQ(gfx.getpixel(c.seeds[i].x, c.seeds[i].y), c.fill);
    // Only later seeds are compared, because the earlier ones have already been filled.
    for (size_t j = i + 1; j < c.seeds.size(); ++j) {
      EXPECT_EQ(gfx.getpixel(c.seeds[j].x, c.seeds[j].y), 0) << "seed " << i << " leaked to " << j;
    }
    EXPECT_EQ(Count(c.fill, c.extent, false), 0) << "seed " << i << " leaked out";
  }
  // These points lie away from the seeds, so they show that the fill spread across the face and
  // did not stop near its start.
  for (const Point& p : c.inTop) EXPECT_EQ(gfx.getpixel(p.x, p.y), c.fill);

  // Erasing as the game does: black fills, then the bar once more in black.
  gfx.setfillstyle(1, 0);
  // The fills need the outline as their border, so they must run before the black bar3d erases it.
  // That last call also blackens the front face, which no seed covers.
  for (const Point& s : c.seeds) gfx.floodfill(s.x, s.y, c.outline);
  gfx.setcolor(0);
  gfx.bar3d(c.x1, c.y1, c.x2, c.y2, c.depth, 1);
  EXPECT_EQ(Count(0), kScreenPixels) << "erasing leaves only black";
}

// The stone of cell (1, 1), whose reference point is (100, 150): front face from
// (x, y - 2) to (x + 20, y), depth 11, rising 8; the figure's slab of depth 5 rises 3.
// One case a row: corners, depth, outline and fill colour; extent; far corner; seeds;
// points inside the top face.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Slabs, Bar3dTest,
    ::testing::Values(
        Bar3dCase{"stone", 100, 150, 120, 148, 11, 3, 11, {100, 140, 131, 150}, {131, 140},
                  {{103, 147}, {123, 147}}, {{115, 145}}},
        Bar3dCase{"stoneAtLeftEdge", 9, 234, 29, 232, 11, 3, 11, {9, 224, 40, 234}, {40, 224},
                  {{12, 231}, {32, 231}}, {{24, 229}}},
        Bar3dCase{"figure", 0, 4, 10, 6, 5, 2, 10, {0, 1, 15, 6}, {15, 1},
                  {{5, 2}, {11, 4}, {13, 3}}, {}}),
    [](const auto& info) { return info.param.name; });
// clang-format on

// --- flood fill ---

TEST_F(GraphicsTest, FloodfillSeededOnBorderOrOffScreenChangesNothing) {
  gfx.setcolor(3);
  gfx.rectangle(10, 10, 50, 30);
  gfx.setfillstyle(1, 11);
  const auto before = Memory();
  // Two seeds sit on the rectangle's edge and corner; the others are just past the left, right and
  // bottom limits, or at the extremes of int.
  for (const Point& seed : {Point{10, 20}, Point{50, 30}, Point{-1, 20}, Point{640, 20},
                            Point{20, 350}, Point{INT_MIN, INT_MAX}}) {
    gfx.floodfill(seed.x, seed.y, 3);
    EXPECT_EQ(Memory(), before) << seed.x << "," << seed.y;
  }
}

// When filled and unfilled pixels look alike, colour cannot tell a fill where it has been. These
// cases check that it still terminates and stays within its border.
TEST_F(GraphicsTest, FloodfillEndsWhenItsColourIsAlreadyThere) {
  // The area's own colour: the whole black page filled with black.
  gfx.setfillstyle(1, 0);
  gfx.floodfill(300, 100, 15);
  EXPECT_EQ(Count(0), kScreenPixels);
  // The border colour itself, as the sound dialog clears its marks: white on white.
  gfx.setcolor(15);
  gfx.rectangle(10, 10, 50, 30);
  gfx.setfillstyle(1, 15);
  // Fill and border are both white, so the black inside turns white and the fill stops at the
  // rectangle: 41 x 21 = 861 white pixels, edges included.
  gfx.floodfill(20, 20, 15);
  EXPECT_EQ(Count(15, {10, 10, 50, 30}), 41 * 21);
  EXPECT_EQ(CountOutside(15, {10, 10, 50, 30}), 0);
}

TEST_F(GraphicsTest, FloodfillReachesTheWholeOpenPageOnlyOnTheActivePage) {
  gfx.setactivepage(1);
  gfx.setfillstyle(1, 5);
  // No pixel has the border colour 15, so a seed in the bottom right corner must reach all 224000
  // pixels.
  gfx.floodfill(639, 349, 15);
  EXPECT_EQ(Count(5), kScreenPixels);
  gfx.setactivepage(0);
  EXPECT_EQ(Count(0), kScreenPixels);
}

// --- circles ---

struct CircleCase {
  // The expected vertical radius is 0.775 of the horizontal one, rounded to nearest: 40 gives 31,
  // and 6 gives 4.65 and so 5.
  int radius, verticalRadius;
};

void PrintTo(const CircleCase& c, std::ostream* os) { *os << "radius " << c.radius; }

class CircleTest : public GraphicsTest, public ::testing::WithParamInterface<CircleCase> {};

TEST_P(CircleTest, RingIsClosedAndFillsInside) {
  const auto [r, ry] = GetParam();
  const int cx = 227, cy = 165;
  // On a white page the black ring, the fill in colour 4 and the untouched background can be
  // counted apart.
  Paint(15);
  gfx.setcolor(0);
  gfx.circle(cx, cy, r);
  const Box ring{cx - r, cy - ry, cx + r, cy + ry};
  for (const Point& p :
       {Point{cx - r, cy}, Point{cx + r, cy}, Point{cx, cy - ry}, Point{cx, cy + ry}})
    EXPECT_EQ(gfx.getpixel(p.x, p.y), 0) << p.x << "," << p.y;
  EXPECT_EQ(CountOutside(0, ring), 0);

  gfx.setfillstyle(1, 4);
  gfx.floodfill(cx, cy, 0);
  EXPECT_EQ(gfx.getpixel(cx, cy), 4);
  // Equal counts mean that no filled pixel lies on or beyond the sides of the ring's bounding box.
  // For radius 1 the inner box is the centre pixel alone, so the fill may colour just that one.
  EXPECT_EQ(Count(4, {cx - r + 1, cy - ry + 1, cx + r - 1, cy + ry - 1}), Count(4));
  // The fill must not have leaked: all white outside the bounding box is still there, for radius 1
  // that is 224000 - 3 x 3 pixels.
  EXPECT_EQ(CountOutside(15, ring), kScreenPixels - (2 * r + 1) * (2 * ry + 1));
}

INSTANTIATE_TEST_SUITE_P(Radii, CircleTest,
                         ::testing::Values(CircleCase{1, 1}, CircleCase{3, 2}, CircleCase{6, 5},
                                           CircleCase{8, 6}, CircleCase{40, 31}));

TEST_F(GraphicsTest, RadioMarkDrawsAndClearsADiscInsideTheRing) {
  const int cx = 227, cy = 176;
  Paint(15);
  gfx.setcolor(0);
  gfx.circle(cx, cy, 6);
  // Taken before the mark is drawn, so that clearing the mark can be compared with the ring alone.
  const auto ring = Memory();

  gfx.circle(cx, cy, 3);
  // Pattern 0 fills with black, and the black circle of radius 3 is also the border, so the fill
  // closes the disc and goes no further.
  gfx.setfillstyle(0, 0);
  gfx.floodfill(cx, cy, 0);
  EXPECT_EQ(gfx.getpixel(cx, cy), 0);
  EXPECT_EQ(gfx.getpixel(cx + 4, cy), 15) << "a white gap between mark and ring";
  // The terms are the disc's row widths from top to bottom, 23 pixels in a box of 7 x 5; the
  // corners stay white.
  EXPECT_EQ(Count(0, {cx - 3, cy - 2, cx + 3, cy + 2}), 3 + 5 + 7 + 5 + 3) << "a solid disc";

  gfx.setfillstyle(1, 15);
  // With white as the border the fill runs through the black disc and stops at the white gap.
  // Without that gap it would go on into the ring and erase it too.
  gfx.floodfill(cx, cy, 15);
  EXPECT_EQ(Memory(), ring);
  gfx.floodfill(cx, cy, 15);  // already white: a border pixel, nothing happens
  EXPECT_EQ(Memory(), ring);
}

// --- lines, rectangles, bars ---

struct LineCase {
  int x1, y1, x2, y2;
};

void PrintTo(const LineCase& c, std::ostream* os) {
  *os << "(" << c.x1 << "," << c.y1 << ")-(" << c.x2 << "," << c.y2 << ")";
}

class LineTest : public GraphicsTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineTest, IncludesBothEndsAndIsTheSameFromEitherEnd) {
  const auto [x1, y1, x2, y2] = GetParam();
  gfx.setcolor(14);
  gfx.line(x1, y1, x2, y2);
  EXPECT_EQ(gfx.getpixel(x1, y1), 14);
  EXPECT_EQ(gfx.getpixel(x2, y2), 14);
  // The longer axis sets the number of steps: (10,10)-(20,15) has 11 pixels, and a line whose ends
  // coincide has one.
  EXPECT_EQ(Count(14), std::max(std::abs(x2 - x1), std::abs(y2 - y1)) + 1) << "one pixel per step";
  const auto forward = Memory();
  // Without clearing, the forward line would still be there and hide any pixel the reversed one
  // misses.
  gfx.cleardevice();
  gfx.line(x2, y2, x1, y1);
  EXPECT_EQ(Memory(), forward);
}

// (10,10)-(12,11) passes exactly halfway between two rows at x = 11, y = 10.5. That tie has to be
// broken the same way from both ends, or the two snapshots differ.
INSTANTIATE_TEST_SUITE_P(Lines, LineTest,
                         ::testing::Values(LineCase{10, 10, 20, 15}, LineCase{5, 5, 5, 5},
                                           LineCase{0, 0, 639, 349}, LineCase{3, 100, 4, 200},
                                           LineCase{100, 20, 40, 20}, LineCase{7, 300, 7, 10},
                                           LineCase{10, 10, 12, 11}, LineCase{131, 140, 120, 148}));

TEST_F(GraphicsTest, BarTakesCornersInEitherOrderAndPatternZeroIsBlack) {
  for (const LineCase& c :
       {LineCase{10, 20, 30, 40}, LineCase{30, 40, 10, 20}, LineCase{10, 40, 30, 20}}) {
    gfx.cleardevice();
    gfx.setfillstyle(1, 9);
    gfx.bar(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(Count(9, {10, 20, 30, 40}), 21 * 21);
    EXPECT_EQ(Count(9), 21 * 21);
  }
  // Pattern 0 ignores the colour 9 and paints black, cutting a hole of 17 x 17 = 289 out of the
  // 441 pixels and leaving 152.
  gfx.setfillstyle(0, 9);
  gfx.bar(12, 22, 28, 38);
  EXPECT_EQ(Count(0, {12, 22, 28, 38}), 17 * 17);
  EXPECT_EQ(Count(9), 21 * 21 - 17 * 17);
}

TEST_F(GraphicsTest, RectangleIsAnOutline) {
  gfx.setcolor(12);
  gfx.rectangle(50, 40, 10, 20);
  // The vertical sides count 19 rows each because the corners already belong to the horizontal
  // ones: 82 + 38 = 120.
  EXPECT_EQ(Count(12), 2 * 41 + 2 * 19);
  EXPECT_EQ(Count(12, {11, 21, 49, 39}), 0);
  EXPECT_EQ(gfx.getpixel(10, 20), 12);
  EXPECT_EQ(gfx.getpixel(50, 40), 12);
}

// --- far off the screen ---

TEST_F(GraphicsTest, DrawingFarOffScreenTouchesNothing) {
  gfx.setcolor(15);
  gfx.setfillstyle(1, 15);
  std::vector<uint8_t> image(gfx.imagesize(0, 0, 9, 9), 0);
  gfx.getimage(0, 0, 9, 9, image);
  image[4] = 0xFF;  // not all black, so a stray put would show
  const auto before = Memory();
  // Each call misses the screen, some narrowly: the circle at -100000 with radius 99999 ends at x
  // = -1, and one bar ends at row -1. The rectangle from INT_MIN to INT_MAX surrounds the screen
  // without an edge on it. Spans such as INT_MIN to INT_MAX do not fit in an int, so the clipping
  // arithmetic is tested as well.
  const std::vector<std::function<void()>> calls = {
      [&] { gfx.line(-100000, -5, -50, -100000); },
      [&] { gfx.line(1000000, 10, 2000000, 300); },
      [&] { gfx.line(INT_MIN, INT_MIN, INT_MAX, INT_MIN); },
      [&] { gfx.line(INT_MAX, INT_MIN, INT_MAX, INT_MAX); },
      [&] { gfx.rectangle(-100000, -100000, -1, -1); },
      [&] { gfx.rectangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX); },
      [&] { gfx.bar(1000000, 0, 2000000, 349); },
      [&] { gfx.bar(INT_MIN, INT_MIN, INT_MAX, -1); },
      [&] { gfx.bar3d(INT_MAX, INT_MAX, INT_MIN, INT_MAX, INT_MAX, 1); },
      [&] { gfx.bar3d(-100000, 1000000, -99000, 1000010, 11, 1); },
      [&] { gfx.circle(-100000, 175, 99999); },
      [&] { gfx.circle(320, 175, INT_MAX); },
      [&] { gfx.circle(INT_MIN, INT_MIN, INT_MAX); },
      [&] { gfx.circle(320, 175, -5); },
      [&] { gfx.floodfill(INT_MIN, INT_MIN, 15); },
      [&] { gfx.putimage(-100000, 5, image, 0); },
      [&] { gfx.putimage(1000000, 1000000, image, 1); },
      [&] { gfx.putimage(INT_MAX, INT_MAX, image, 0); },
      [&] { gfx.putimage(INT_MIN, INT_MIN, image, 0); },
  };
  for (size_t i = 0; i < calls.size(); ++i) {
    calls[i]();
    // The snapshot is taken only once, so the loop stops at the first change; going on would blame
    // every later call for it.
    ASSERT_EQ(Memory(), before) << "call " << i;
  }
}

TEST_F(GraphicsTest, HugeShapesThroughTheScreenAreClippedExactly) {
  gfx.setcolor(15);
  gfx.line(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
  // The diagonal crosses the screen at (i, i) and leaves it at the bottom, so the 350 rows set the
  // count, not the 640 columns.
  EXPECT_EQ(Count(15), 350);
  for (int i = 0; i < 350; ++i) ASSERT_EQ(gfx.getpixel(i, i), 15) << i;

  gfx.cleardevice();
  gfx.line(-1000000, 175, 1000000, 175);
  EXPECT_EQ(Count(15, {0, 175, 639, 175}), 640);
  EXPECT_EQ(Count(15), 640);

  // Vertical radius 775000: the top of the ring touches row 100 at the centre column.
  gfx.cleardevice();
  // 775100 - 775000 = 100 gives the top row. Over the 320 columns to either side the arc falls by
  // only about 0.04 of a row, so it should cross nearly the whole width.
  gfx.circle(320, 775100, 1000000);
  EXPECT_EQ(gfx.getpixel(320, 100), 15);
  EXPECT_EQ(Count(15, {0, 0, 639, 99}), 0);
  EXPECT_GT(Count(15), 600);

  gfx.setfillstyle(1, 6);
  gfx.bar(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
  EXPECT_EQ(Count(6), kScreenPixels);
}

// --- images ---

class ImageTest : public GraphicsTest {
 protected:
  // Lines and bars in all 16 colours give the copied areas varied content in every plane, so a
  // swapped plane or shifted row would show.
  ImageTest() {
    for (int i = 0; i < 16; ++i) {
      gfx.setcolor(i);
      gfx.line(0, i * 3, 639, 349 - i * 7);
      gfx.setfillstyle(1, 15 - i);
      gfx.bar(i * 17, 5 + i, i * 17 + 9, 40 + 2 * i);
    }
  }
  std::vector<uint8_t> Get(int x1, int y1, int x2, int y2) {
    // The filler 0xAA makes any byte that getimage leaves unwritten recognisable and the same on
    // each run.
    std::vector<uint8_t> buffer(gfx.imagesize(x1, y1, x2, y2), 0xAA);
    gfx.getimage(x1, y1, x2, y2, buffer);
    return buffer;
  }
};

TEST_F(ImageTest, XorTwiceRestoresThePage) {
  const auto image = Get(30, 40, 90, 80);
  const auto before = Memory();
  // The image is 61 x 41, so (600, 330) cuts it at the right and bottom and (-20, -10) at the left
  // and top. (45, 50) overlaps the area it was copied from.
  for (const Point& at : {Point{100, 100}, Point{600, 330}, Point{-20, -10}, Point{45, 50}}) {
    gfx.putimage(at.x, at.y, image, 1);
    EXPECT_NE(Memory(), before);
    gfx.putimage(at.x, at.y, image, 1);
    EXPECT_EQ(Memory(), before) << at.x << "," << at.y;
  }
}

TEST_F(ImageTest, RoundTripWithARectanglePartlyOffScreen) {
  const Box box{-1, 10, 60, 40};
  std::vector<uint8_t> expected;
  // Holds only the visible columns 0 to 60, row by row, so the pixel at column x of row r is
  // expected[r * 61 + x].
  for (int y = box.y1; y <= box.y2; ++y)
    for (int x = 0; x <= box.x2; ++x) expected.push_back(gfx.getpixel(x, y));
  const auto image = Get(box.x1, box.y1, box.x2, box.y2);
  gfx.cleardevice();

  gfx.putimage(box.x1, box.y1, image, 0);
  std::vector<uint8_t> got;
  for (int y = box.y1; y <= box.y2; ++y)
    for (int x = 0; x <= box.x2; ++x) got.push_back(gfx.getpixel(x, y));
  EXPECT_EQ(got, expected);
  // The box is 62 columns wide, but column -1 is not on the screen, so just 61 x 31 pixels are
  // taken from the total.
  EXPECT_EQ(CountOutside(0, box), kScreenPixels - 61 * 31);

  // Put one pixel further right, the column that lay off the screen reads black.
  gfx.cleardevice();
  gfx.putimage(0, box.y1, image, 0);
  EXPECT_EQ(Count(0, {0, box.y1, 0, box.y2}), 31);
  // Image column 0 came from x = -1, so the pixel once at x = 0 now lands at x = 1; row 3 starts
  // at expected[3 * 61].
  EXPECT_EQ(gfx.getpixel(1, box.y1 + 3), expected[3 * 61]);
}

TEST_F(ImageTest, CopyReplacesAndBadBuffersDrawNothing) {
  auto image = Get(0, 0, 20, 10);
  const unsigned size = gfx.imagesize(0, 0, 20, 10);
  ASSERT_EQ(image.size(), size);

  // A buffer one byte short gets nothing.
  std::vector<uint8_t> small(size - 1, 0xAA);
  gfx.getimage(0, 0, 20, 10, small);
  EXPECT_EQ(small, std::vector<uint8_t>(size - 1, 0xAA));
  // A size of 0 reports a rectangle too large for an image: this one is 70001 pixels wide, and the
  // next one's width does not even fit in an int.
  EXPECT_EQ(gfx.imagesize(0, 0, 70000, 5), 0u);
  EXPECT_EQ(gfx.imagesize(INT_MIN, 0, INT_MAX, 0), 0u);

  const auto before = Memory();
  const std::span<const uint8_t> whole(image);
  std::vector<uint8_t> zeroWidth = image;
  zeroWidth[0] = zeroWidth[1] = 0;
  std::vector<uint8_t> hugeHeader = image;
  // Both header words become 65535, so the claimed size far exceeds the bytes that follow.
  hugeHeader[0] = hugeHeader[1] = hugeHeader[2] = hugeHeader[3] = 0xFF;
  struct Bad {
    const char* what;
    // A span owns nothing, so image, zeroWidth and hugeHeader must stay alive and unresized until
    // the loop ends.
    std::span<const uint8_t> buffer;
    int op;
  };
  for (const Bad& bad :
       {Bad{"empty", {}, 0}, Bad{"header cut", whole.first(3), 0},
        Bad{"pixels cut", whole.first(size - 1), 0}, Bad{"zero width", zeroWidth, 1},
        Bad{"header larger than buffer", hugeHeader, 0}, Bad{"unknown op", whole, 7},
        Bad{"negative op", whole, -1}}) {
    gfx.putimage(300, 200, bad.buffer, bad.op);
    EXPECT_EQ(Memory(), before) << bad.what;
  }

  gfx.putimage(300, 200, image, 0);
  // Reading back the same 21 x 11 area must give identical bytes, header included, although the
  // page was not empty before.
  EXPECT_EQ(Get(300, 200, 320, 210), image);
}

// --- modes and colours ---

TEST_F(GraphicsTest, InitgraphResetsPagesStateAndColours) {
  // Both pages, the colours, the palette and the text state are moved off their defaults first;
  // otherwise a reset that did nothing would pass. Page 1 is made active again just before
  // initgraph for the same reason.
  gfx.setactivepage(1);
  gfx.setvisualpage(1);
  Paint(7);
  gfx.setactivepage(0);
  Paint(9);
  gfx.setcolor(4);
  gfx.setfillstyle(0, 3);
  gfx.setpalette(2, 33);
  gfx.settextjustify(1, 1);
  gfx.restorecrtmode();
  EXPECT_TRUE(video.textMode);
  gfx.setactivepage(1);

  int driver = 0, mode = 0;
  // detectgraph reports whatever adapter is set here, and its two results are handed straight to
  // initgraph, which has to switch from VGA to EGA.
  gfx.installedAdapter = Graphics::kEga;
  gfx.detectgraph(driver, mode);
  EXPECT_EQ(driver, Graphics::kEga);
  EXPECT_EQ(mode, 1);
  gfx.initgraph(driver, mode);
  EXPECT_EQ(video.adapter, Adapter::Ega);
  EXPECT_FALSE(video.textMode);
  EXPECT_EQ(gfx.getactivepage(), 0);
  EXPECT_EQ(video.visualPage, 0);
  EXPECT_EQ(Memory(), std::vector<uint8_t>(4 * 0x10000, 0));
  EXPECT_EQ(gfx.getcolor(), 15);
  EXPECT_EQ(gfx.fillPattern(), 1);
  EXPECT_EQ(gfx.fillColour(), 15);
  EXPECT_EQ(video.PaletteEntry(2), 2);
  EXPECT_EQ(gfx.textStyle().font, 0);
  EXPECT_EQ(gfx.textStyle().size, 1);

  // The EGA has no colour registers; on a VGA they change the colour at once.
  const uint32_t white = video.Rgb(15);
  gfx.setrgbpalette(63, 10, 20, 30);
  EXPECT_EQ(video.Rgb(15), white);
  gfx.initgraph(Graphics::kVga, 1);
  EXPECT_EQ(video.adapter, Adapter::Vga);
  // Colour 15 looks up register 63 in the default palette. Components run from 0 to 63, so a red
  // of 63 becomes 0xFF.
  gfx.setrgbpalette(63, 63, 0, 0);
  EXPECT_EQ(video.Rgb(15), 0xFF0000u);
}

TEST_F(GraphicsTest, CleardeviceClearsOnlyTheActivePage) {
  Paint(3);
  gfx.setactivepage(1);
  Paint(5);
  gfx.cleardevice();
  EXPECT_EQ(Count(0), kScreenPixels);
  // Count sees only the active page, so page 0 has to be selected again to show that its colour 3
  // survived.
  gfx.setactivepage(0);
  EXPECT_EQ(Count(3), kScreenPixels);
}

}  // namespace
}  // namespace krox
