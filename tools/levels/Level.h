// SPDX-License-Identifier: GPL-2.0-or-later
// The level model of the level tool: one 8 x 8 board with its stones and the start
// cell of the figure, and the eight jumps a player can make on it.
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace krox::levels {

// Level record, 10 bytes, the same in memory and in the level file:
//   0..7  row masks of rows 1 to 8 (row 1 on top); bit 7 (80h) is column 1 ...
//         bit 0 (01h) column 8; a set bit is a stone
//   8     start column of the figure, 1-8 in a well-formed level
//   9     start row of the figure, 1-8 in a well-formed level
struct LevelRecord {
  std::array<uint8_t, 8> rows{};
  uint8_t startColumn = 1;
  uint8_t startRow = 1;
  bool operator==(const LevelRecord&) const = default;
};
inline constexpr int kRecordSize = 10;
inline constexpr int kMaxLevels = 99;

// A level as the tool handles it: the record and a title, which only the text
// sources carry (the level file has no room for one).
struct Level {
  std::string title;
  LevelRecord record;
};

// Cells are numbered 0..63 as (row - 1) * 8 + (column - 1); a board is a 64-bit set
// of cells, bit n for cell n.
using Board = uint64_t;
inline constexpr int kNoCell = -1;

constexpr int CellIndex(int column, int row) { return (row - 1) * 8 + (column - 1); }
constexpr int CellColumn(int cell) { return cell % 8 + 1; }
constexpr int CellRow(int cell) { return cell / 8 + 1; }
constexpr Board CellBit(int cell) { return Board{1} << cell; }

Board StonesOf(const LevelRecord& record);
LevelRecord RecordFromStones(Board stones, int startCell);
int StoneCount(Board stones);
bool StartOnBoard(const LevelRecord& record);
// The start cell, or kNoCell when the start lies outside the board.
int StartCell(const LevelRecord& record);

// One of the eight jumps, with the key of the headless runner that makes it: the
// cursor keys jump two cells, the keypad digits one.
struct Jump {
  const char* key;
  int dColumn;
  int dRow;
};
inline constexpr std::array<Jump, 8> kJumps = {{
    {"KP8", 0, -1},
    {"KP2", 0, 1},
    {"KP6", 1, 0},
    {"KP4", -1, 0},
    {"Up", 0, -2},
    {"Down", 0, 2},
    {"Right", 2, 0},
    {"Left", -2, 0},
}};

// The cell a jump from `cell` lands on, or kNoCell when it leaves the board.
int JumpTarget(int cell, const Jump& jump);
// The jump that leads from one cell to the other, or nullptr when none does.
const Jump* JumpBetween(int from, int to);
// All cells a jump from some cell of `cells` lands on, inside the board.
constexpr Board JumpTargets(Board cells) {
  constexpr Board kColumn1 = 0x0101010101010101ULL;  // bit 0 of every row byte
  constexpr Board kColumn2 = kColumn1 << 1, kColumn7 = kColumn1 << 6, kColumn8 = kColumn1 << 7;
  // Moving a column right adds 1 to the cell; cells in the last columns would wrap.
  return ((cells & ~kColumn8) << 1) | ((cells & ~(kColumn7 | kColumn8)) << 2) |
         ((cells & ~kColumn1) >> 1) | ((cells & ~(kColumn1 | kColumn2)) >> 2) | (cells << 8) |
         (cells << 16) | (cells >> 8) | (cells >> 16);
}

// The number of cells in a set; the solver's inner loops count a lot, and this
// needs no special instruction to be fast.
constexpr int CountCells(Board cells) {
  cells -= (cells >> 1) & 0x5555555555555555ULL;
  cells = (cells & 0x3333333333333333ULL) + ((cells >> 2) & 0x3333333333333333ULL);
  cells = (cells + (cells >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
  return static_cast<int>((cells * 0x0101010101010101ULL) >> 56);
}

// "(column,row)" for people.
std::string CellName(int cell);

}  // namespace krox::levels
