// SPDX-License-Identifier: GPL-2.0-or-later
// The board's drawing: stones, the figure sprite, levels, and the level file reader.
#include <gtest/gtest.h>

#include <array>

#include "TestGame.h"
#include "game/Program.h"

namespace krox {
namespace {

// Every test gets a fresh machine in graphics mode with the figure sprite built. The program holds
// on to the machine, so machine must be declared before it.
struct BoardTest : ::testing::Test {
  Machine machine;
  Program program{machine};
  void SetUp() override {
    program.initgraph(Graphics::kVga, 1);
    program.BuildFigureSprite();
  }
  // Copies 0x8000 bytes of each plane. The 640 x 350 picture takes 80 * 350 = 28000 of them, so
  // comparing two copies also finds writes just below the visible lines.
  std::array<std::vector<uint8_t>, 4> Page0() const {
    std::array<std::vector<uint8_t>, 4> planes;
    for (int p = 0; p < 4; ++p)
      planes[p].assign(machine.video.Plane(p), machine.video.Plane(p) + 0x8000);
    return planes;
  }
  // Both corners belong to the rectangle: 0 to 16 by 0 to 8 is 17 * 9 pixels.
  int CountColour(int x1, int y1, int x2, int y2, int colour) const {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) n += program.getpixel(x, y) == colour;
    return n;
  }
};

TEST_F(BoardTest, CellOriginsOfTheCorners) {
  struct Case {
    int c, r, x, y;
  };
  // The corners show the slant of the board: seven columns take 175 px, 25 each; seven rows go 84
  // px down, 12 each, and 91 px to the left, 13 each. So (8,8) lies at 100 + 175 - 91 = 184.
  for (const Case& k :
       {Case{1, 1, 100, 150}, Case{8, 1, 275, 150}, Case{1, 8, 9, 234}, Case{8, 8, 184, 234}}) {
    EXPECT_EQ(Program::CellX(k.c, k.r), k.x);
    EXPECT_EQ(Program::CellY(k.r), k.y);
  }
}

TEST_F(BoardTest, DrawnStoneIsLightCyanInsideACyanOutline) {
  program.DrawStone(3, 4, true);
  const int x = Program::CellX(3, 4), y = Program::CellY(4);
  // The other tests probe this same point, 15 right of and 5 above the cell's origin, to tell
  // whether a stone is there.
  EXPECT_EQ(program.getpixel(x + 15, y - 5), 11);  // the test point on the top face
  EXPECT_EQ(program.getpixel(x + 3, y - 3), 11);
  EXPECT_EQ(program.getpixel(x + 23, y - 3), 11);
  EXPECT_EQ(program.getpixel(x + 10, y - 1), 11);  // front face
  EXPECT_EQ(program.getpixel(x, y), 3);
  // The outline also runs between the two faces: y - 1 is still front face, y - 3 is already top
  // face.
  EXPECT_EQ(program.getpixel(x + 20, y - 2), 3);
  EXPECT_GT(CountColour(x, y - 12, x + 32, y, 3), 40);
  EXPECT_EQ(program.getpixel(x + 15, y - 20), 0);  // nothing above it
}

TEST_F(BoardTest, ErasedStoneLeavesOnlyBlackIncludingItsOutline) {
  program.DrawStone(5, 2, true);
  program.DrawStone(5, 2, false);
  const int x = Program::CellX(5, 2), y = Program::CellY(2);
  // The area reaches beyond the stone on all sides, x - 2 to x + 34 and y - 14 to y + 2, which
  // makes 37 * 17 pixels, and every one must be black.
  EXPECT_EQ(CountColour(x - 2, y - 14, x + 34, y + 2, 0), 37 * 17);
}

// A stone is wider than the 25 px from one column to the next, so the rectangles around neighbours
// overlap. Erasing must keep to the stone's own slanted shape.
TEST_F(BoardTest, ErasingOneStoneLeavesItsNeighboursWhole) {
  program.DrawStone(4, 4, true);
  program.DrawStone(5, 4, true);
  program.DrawStone(4, 3, true);
  program.DrawStone(4, 4, false);
  EXPECT_EQ(program.getpixel(Program::CellX(5, 4) + 15, Program::CellY(4) - 5), 11);
  EXPECT_EQ(program.getpixel(Program::CellX(4, 3) + 15, Program::CellY(3) - 5), 11);
  EXPECT_NE(program.getpixel(Program::CellX(4, 4) + 15, Program::CellY(4) - 5), 11);
}

TEST_F(BoardTest, FigurePutTwiceRestoresTheScreen) {
  program.DrawStone(2, 2, true);
  const auto before = Page0();
  const int x = Program::CellX(2, 2) + 8, y = Program::CellY(2) - 9;
  // Mode 1 combines the sprite with the screen by exclusive or, so a second put at the same place
  // undoes the first.
  program.putimage(x, y, program.FigureSprite, 1);
  EXPECT_NE(Page0(), before);
  // The sprite's 10 shows as 10 ^ 11 = 1 over the light cyan stone and as 10 over black, so both
  // are counted.
  EXPECT_GT(CountColour(x, y, x + 16, y + 8, 10 ^ 11) + CountColour(x, y, x + 16, y + 8, 10), 10);
  program.putimage(x, y, program.FigureSprite, 1);
  EXPECT_EQ(Page0(), before);
}

TEST_F(BoardTest, FigureSpriteIsAGreenSlabOutlinedInColourTwo) {
  // Mode 0 copies the sprite as it is, so the screen shows its own colours.
  program.putimage(0, 0, program.FigureSprite, 0);
  EXPECT_GT(CountColour(0, 0, 16, 8, 10), 20);
  EXPECT_GT(CountColour(0, 0, 16, 8, 2), 20);
  // The three counts add up to the whole sprite only if it holds no fourth colour.
  EXPECT_EQ(
      CountColour(0, 0, 16, 8, 0) + CountColour(0, 0, 16, 8, 10) + CountColour(0, 0, 16, 8, 2),
      17 * 9);
}

TEST_F(BoardTest, DrawLevelCountsStonesAndSetsTheStartCell) {
  program.LevelCount = 1;
  // Levels count from 1. Bit 7 of a row is column 1 and bit 0 column 8: 0x81 gives two stones,
  // 0x01 one and 0xFF eight, 11 in all.
  program.LevelSet[1].rows = {0x81, 0x01, 0, 0, 0, 0, 0, 0xFF};
  program.LevelSet[1].startColumn = 8;
  program.LevelSet[1].startRow = 2;
  EXPECT_EQ(program.DrawLevel(1), 11);
  EXPECT_EQ(program.FigureColumn, 8);
  EXPECT_EQ(program.FigureRow, 2);
  auto stone = [&](int c, int r) {
    return program.getpixel(Program::CellX(c, r) + 15, Program::CellY(r) - 5) == 11;
  };
  EXPECT_TRUE(stone(1, 1));
  EXPECT_TRUE(stone(8, 1));
  EXPECT_FALSE(stone(2, 1));
  EXPECT_TRUE(stone(8, 2));
  EXPECT_FALSE(stone(1, 2));
}

TEST_F(BoardTest, StonesAndFiguresOffTheBoardStayInsideVideoMemory) {
  // Start cells and masks from a hand-made file may lie anywhere; as bytes these are
  // the cells 212, 0, 9 and 255 of each axis.
  program.setfillstyle(1, 15);
  program.bar(0, 0, 639, 349);  // white, so that a stray flood fill shows
  const int cells[] = {-300, 0, 9, 255};
  for (int c : cells) {
    for (int r : cells) {
      program.DrawStone(c, r, true);
      program.DrawStone(c, r, false);
      program.DrawFigure(c, r, 2);
    }
  }
  // What a cell may paint: its stone (up to 31 px right of and 13 px above its
  // origin) and the figure on it.
  auto nearACell = [&](int x, int y) {
    // The box leaves one pixel of margin around the stone. The figure, 17 x 9 at 8 right and 9 up,
    // lies inside it. The casts repeat the cut to bytes, so -300 is looked for at cell 212.
    for (int c : cells) {
      for (int r : cells) {
        const int cx = Program::CellX(static_cast<uint8_t>(c), static_cast<uint8_t>(r));
        const int cy = Program::CellY(static_cast<uint8_t>(r));
        if (x >= cx - 1 && x <= cx + 32 && y >= cy - 14 && y <= cy + 1) return true;
      }
    }
    return false;
  };
  int painted = 0, strays = 0;
  for (int y = 0; y < 350; ++y) {
    for (int x = 0; x < 640; ++x) {
      if (machine.video.Pixel(0, x, y) == 15) continue;
      (nearACell(x, y) ? painted : strays)++;
    }
  }
  EXPECT_EQ(strays, 0) << "pixels changed away from every cell";
  EXPECT_GT(painted, 0);  // the cells that fall on the screen were drawn
}

TEST_F(BoardTest, AFigureOffTheBoardIsDrawnAtTheLowBytesOfItsCell) {
  // After an empty level's first jump the figure may wander anywhere (the count of
  // jumps never meets the stone count); its 16-bit cell reaches the drawing as bytes.
  struct Case {
    int16_t column, row;  // the figure's cell
    int atColumn, atRow;  // where stone and figure appear; 0: nowhere on screen
  };
  // Row -9 becomes 247 and column -3 becomes 253, both far off the screen; uncut they would land
  // on it. 259 - 256 = 3 and 258 - 256 = 2 come back onto the board.
  for (const Case& k :
       {Case{1, -9, 0, 0}, Case{-3, 1, 0, 0}, Case{259, 4, 3, 4}, Case{2, 258, 2, 2}}) {
    SCOPED_TRACE(::testing::Message() << k.column << "," << k.row);
    program.setfillstyle(1, 15);
    program.bar(0, 0, 639, 349);  // white, so that a stray flood fill shows
    const auto white = Page0();
    program.DrawStone(k.column, k.row, true);
    // Off the screen, drawing and erasing the stone and drawing the figure must leave all four
    // planes untouched, not just look the same at one point.
    if (k.atColumn == 0) {
      program.DrawStone(k.column, k.row, false);
      program.DrawFigure(k.column, k.row, 1);
      EXPECT_EQ(Page0(), white);
      continue;
    }
    const int x = Program::CellX(k.atColumn, k.atRow), y = Program::CellY(k.atRow);
    EXPECT_EQ(program.getpixel(x + 15, y - 5), 11);
    const auto withStone = Page0();
    program.DrawFigure(k.column, k.row, 1);
    EXPECT_NE(Page0(), withStone);
    program.putimage(x + 8, y - 9, program.FigureSprite, 1);  // only the same place undoes it
    EXPECT_EQ(Page0(), withStone);
  }
}

struct LevelFileCase {
  std::vector<uint8_t> bytes;
  int expectedCount;  // -1: refused
};

class LevelFileTest : public ::testing::TestWithParam<LevelFileCase> {};

// Takes the announced count and the number of records apart, so that a file can promise more than
// it holds. Row r of record k is k + r, which makes every record different; the start cell is
// column 1, row 2.
std::vector<uint8_t> LevelFile(int count, int records) {
  std::vector<uint8_t> f{static_cast<uint8_t>(count)};
  for (int k = 0; k < records; ++k) {
    for (int r = 0; r < 8; ++r) f.push_back(static_cast<uint8_t>(k + r));
    f.push_back(1);
    f.push_back(2);
  }
  return f;
}

TEST_P(LevelFileTest, ReadsWholeSetsAndRefusesBrokenOnes) {
  test::TempDir dir;
  dir.Write("LEVELS.XRL", GetParam().bytes);
  Machine machine;
  machine.dos.Mount('C', dir.str());
  machine.dos.SetCurrentDrive('C');
  Program program(machine);
  // A set must be in force before the read, or a refusal that damages it would not show. This one
  // has a single level whose first row is full.
  program.InstallDefaultLevelSet();
  DosFile file;
  ASSERT_EQ(machine.dos.Reset(file, "LEVELS.XRL", 1), io::kOk);
  const bool read = program.ReadLevelSet(file);
  if (GetParam().expectedCount < 0) {
    EXPECT_FALSE(read);
    EXPECT_EQ(program.LevelCount, 1);  // the set in force stays
    EXPECT_EQ(program.LevelSet[1].rows[0], 0xFF);
  } else {
    EXPECT_TRUE(read);
    EXPECT_EQ(program.LevelCount, GetParam().expectedCount);
    if (GetParam().expectedCount > 0) {
      const int last = GetParam().expectedCount;
      // Records count from 0 and levels from 1, so level 3 comes from record 2 and its last row is
      // 2 + 7 = 9.
      EXPECT_EQ(program.LevelSet[last].rows[7], last - 1 + 7);
      EXPECT_EQ(program.LevelSet[last].startColumn, 1);
      EXPECT_EQ(program.LevelSet[last].startRow, 2);
    }
  }
}

// The cases sit on both sides of each limit: 99 levels are read and 100 refused though all their
// records are there. A count of 255 over three records and a file without even a count byte are
// refused too.
INSTANTIATE_TEST_SUITE_P(
    Files, LevelFileTest,
    ::testing::Values(LevelFileCase{LevelFile(3, 3), 3},  // 31 bytes
                      LevelFileCase{LevelFile(0, 0), 0},  // an empty set
                      LevelFileCase{[] {
                                      auto f = LevelFile(2, 2);
                                      // One byte after two whole levels, 22 instead of 21, does no
                                      // harm: the count decides what is read.
                                      f.push_back(9);
                                      return f;
                                    }(),
                                    2},
                      LevelFileCase{[] {
                                      auto f = LevelFile(3, 3);
                                      // 30 of the 31 bytes that three levels need: the last level
                                      // lacks its start row, and the whole set is refused, not
                                      // just that level.
                                      f.pop_back();
                                      return f;
                                    }(),
                                    -1},
                      LevelFileCase{LevelFile(99, 99), 99},
                      LevelFileCase{LevelFile(100, 100), -1},  // more than the set holds
                      LevelFileCase{LevelFile(255, 3), -1}, LevelFileCase{{}, -1}));

}  // namespace
}  // namespace krox
