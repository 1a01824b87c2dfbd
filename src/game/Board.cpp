// SPDX-License-Identifier: GPL-2.0-or-later
// The slanted board: stones, the figure sprite and a level's drawing.
#include "game/Program.h"

namespace krox {

// Hiding needs the stone still drawn at that cell, since its outline is what bounds the fills.
void Program::DrawStone(uint8_t column, uint8_t row, bool visible) {
  const int x = CellX(column, row), y = CellY(row);
  if (visible) {
    setcolor(kStoneOutlineColour);
    setfillstyle(1, kStoneFillColour);
    bar3d(x, y, x + 20, y - 2, 11, 1);
    // bar3d fills only the front face, so the other two are flooded up to the outline.
    floodfill(x + 3, y - 3, kStoneOutlineColour);   // top face
    floodfill(x + 23, y - 3, kStoneOutlineColour);  // right side
  } else {
    setcolor(kStoneOutlineColour);
    setfillstyle(1, 0);
    // Both faces go black while the outline still stands; with the outline erased first, the fills
    // would spread past the stone.
    floodfill(x + 3, y - 3, kStoneOutlineColour);
    floodfill(x + 23, y - 3, kStoneOutlineColour);
    setcolor(0);
    bar3d(x, y, x + 20, y - 2, 11, 1);  // front face and every outline black
  }
}

// Uses the screen as scratch space and clears it twice, so whatever was displayed is lost.
void Program::BuildFigureSprite() {
  cleardevice();
  setcolor(2);
  setfillstyle(1, 10);
  bar3d(0, 4, 10, 6, 5, 1);
  floodfill(5, 2, 2);
  floodfill(11, 4, 2);
  floodfill(13, 3, 2);
  // Corners are inclusive: 17 by 9 pixels.
  FigureSprite.assign(imagesize(0, 0, 16, 8), 0);
  getimage(0, 0, 16, 8, FigureSprite);
  cleardevice();
}

// Places the figure without drawing it, and returns the number of stones, at most 64.
uint8_t Program::DrawLevel(uint8_t level) {
  const LevelRecord& record = LevelSet[level];
  FigureColumn = record.startColumn;
  FigureRow = record.startRow;
  uint8_t count = 0;
  for (int r = 1; r <= 8; ++r) {
    for (int c = 1; c <= 8; ++c) {
      if (record.rows[r - 1] & kColumnMask[c]) {
        ++count;
        DrawStone(c, r, true);
      }
    }
  }
  return count;
}

}  // namespace krox
