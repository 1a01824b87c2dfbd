// SPDX-License-Identifier: GPL-2.0-or-later
// Board arithmetic of the level tool: stones as bit sets, cells, jumps.
#include "Level.h"

namespace krox::levels {

// Converts between level records, 64-bit stone sets and cell numbers, and works out where jumps
// land. StonesOf and RecordFromStones use the same bit order, so rows survive a round trip.
// StartCell and JumpTarget answer kNoCell for a position off the board, which callers test before
// using the result as a cell.
Board StonesOf(const LevelRecord& record) {
  Board stones = 0;
  for (int row = 1; row <= 8; ++row)
    for (int column = 1; column <= 8; ++column)
      if (record.rows[row - 1] & (0x80 >> (column - 1))) stones |= CellBit(CellIndex(column, row));
  return stones;
}

LevelRecord RecordFromStones(Board stones, int startCell) {
  LevelRecord record;
  for (int cell = 0; cell < 64; ++cell)
    if (stones & CellBit(cell))
      record.rows[CellRow(cell) - 1] |= static_cast<uint8_t>(0x80 >> (CellColumn(cell) - 1));
  record.startColumn = static_cast<uint8_t>(CellColumn(startCell));
  record.startRow = static_cast<uint8_t>(CellRow(startCell));
  return record;
}

int StoneCount(Board stones) { return CountCells(stones); }

bool StartOnBoard(const LevelRecord& record) {
  return record.startColumn >= 1 && record.startColumn <= 8 && record.startRow >= 1 &&
         record.startRow <= 8;
}

int StartCell(const LevelRecord& record) {
  return StartOnBoard(record) ? CellIndex(record.startColumn, record.startRow) : kNoCell;
}

int JumpTarget(int cell, const Jump& jump) {
  const int column = CellColumn(cell) + jump.dColumn;
  const int row = CellRow(cell) + jump.dRow;
  // Column and row are checked apart because the flat index would wrap: one step right from cell 7
  // gives column 9, row 1, which CellIndex turns into cell 8, the start of row 2.
  if (column < 1 || column > 8 || row < 1 || row > 8) return kNoCell;
  return CellIndex(column, row);
}

const Jump* JumpBetween(int from, int to) {
  for (const Jump& jump : kJumps)
    if (JumpTarget(from, jump) == to) return &jump;
  return nullptr;
}

std::string CellName(int cell) {
  std::string name = "(";
  name += std::to_string(CellColumn(cell));
  name += ',';
  name += std::to_string(CellRow(cell));
  name += ')';
  return name;
}

}  // namespace krox::levels
