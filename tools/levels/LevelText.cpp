// SPDX-License-Identifier: GPL-2.0-or-later
// Parsing and writing the text format of level sources.
#include "LevelText.h"

#include <charconv>

namespace krox::levels {

namespace {

// Reads level blocks from text line by line and writes a level back in the same format.
// ParseLevelText gathers each block in a Block and hands it to finish when the next title or the
// end of the text arrives; only there does a level join the result or turn into an error. Bad
// lines are recorded and skipped, so one pass can report several. FormatLevel picks between an 'S'
// and a start line, since the parser rejects a block with both.
std::string_view Trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

bool IsKeyword(std::string_view line, std::string_view word) {
  // The word must end the line or be followed by a blank, so "starting" is not taken for "start".
  // The size test comes first to keep the index in range.
  return line.substr(0, word.size()) == word &&
         (line.size() == word.size() || line[word.size()] == ' ' || line[word.size()] == '\t');
}

// Takes one number off the front of `rest`, which moves past it only on success. Parsing stops at
// the first non-digit, so for "3x" the value is 3 and "x" stays for the caller to reject.
bool ParseByte(std::string_view& rest, int& value) {
  rest = Trim(rest);
  const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
  if (ec != std::errc() || value < 0 || value > 255) return false;
  rest.remove_prefix(static_cast<size_t>(end - rest.data()));
  return true;
}

// The level being read, with what is still missing.
struct Block {
  Level level;
  int line = 0;  // line of the title
  int rows = 0;
  int startMarks = 0;
  bool startLine = false;
};

}  // namespace

ParsedLevels ParseLevelText(std::string_view text, const std::string& sourceName) {
  ParsedLevels result;
  std::vector<Block> blocks;
  int lineNumber = 0;
  auto error = [&](int line, const std::string& message) {
    result.errors.push_back(sourceName + ":" + std::to_string(line) + ": " + message);
  };
  // Reports at most one problem per block, the first that applies. A short block is reported at
  // the line where its end was noticed, the others at the title line.
  auto finish = [&](Block& block) {
    const std::string what = "level \"" + block.level.title + "\"";
    if (block.rows < 8)
      error(lineNumber, what + " has " + std::to_string(block.rows) + " board rows, expected 8");
    else if (block.startMarks == 0 && !block.startLine)
      error(block.line, what +
                            " has no start: mark the start stone with 'S' or add a line "
                            "'start COLUMN ROW'");
    else if (block.startMarks > 1)
      error(block.line,
            what + " has " + std::to_string(block.startMarks) + " start stones 'S', expected one");
    else if (block.startMarks == 1 && block.startLine)
      error(block.line, what + " has both a start stone 'S' and a start line, expected one");
    else result.levels.push_back(block.level);
  };

  Block* current = nullptr;
  size_t pos = 0;
  // With <= the piece after a last newline still counts as a line, and an empty text gets one
  // pass. `pos` then becomes size + 1, which ends the loop.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = Trim(text.substr(pos, end - pos));
    pos = end + 1;
    ++lineNumber;
    if (line.empty() || line[0] == '#') continue;

    if (IsKeyword(line, "level")) {
      if (current) finish(*current);
      blocks.emplace_back();
      // Taken anew for each block, because growing the vector may move the earlier ones.
      current = &blocks.back();
      current->line = lineNumber;
      current->level.title = std::string(Trim(line.substr(5)));
      continue;
    }
    if (!current) {
      error(lineNumber,
            "expected 'level TITLE' to start a level, found \"" + std::string(line) + "\"");
      continue;
    }
    if (IsKeyword(line, "start")) {
      std::string_view rest = line.substr(5);
      int column = 0, row = 0;
      // The start line is accepted only below a full board, so a row that was rejected earlier
      // makes it an error too.
      if (current->rows < 8) {
        error(lineNumber,
              "expected board row " + std::to_string(current->rows + 1) + " before the start line");
      } else if (current->startLine) {
        error(lineNumber, "a second start line, expected one");
      } else if (!ParseByte(rest, column) || !ParseByte(rest, row) || !Trim(rest).empty()) {
        error(lineNumber, "expected 'start COLUMN ROW' with two numbers 0-255, found \"" +
                              std::string(line) + "\"");
      } else {
        current->startLine = true;
        // Numbers outside 1-8 are kept as they are, so that odd levels can be written in text
        // form.
        current->level.record.startColumn = static_cast<uint8_t>(column);
        current->level.record.startRow = static_cast<uint8_t>(row);
      }
      continue;
    }
    std::string cells;
    for (char c : line)
      if (c != ' ' && c != '\t') cells += c;
    const bool valid = cells.size() == 8 && cells.find_first_not_of(".oS") == std::string::npos;
    if (current->rows >= 8 || !valid) {
      error(lineNumber, current->rows >= 8
                            ? "expected 'start COLUMN ROW' or the next 'level', found \"" +
                                  std::string(line) + "\""
                            : "expected board row " + std::to_string(current->rows + 1) +
                                  " of 8 cells ('.' empty, 'o' stone, 'S' start), found \"" +
                                  std::string(line) + "\"");
      // A rejected row is not counted, so the same row number is expected again and the block may
      // also end up short.
      continue;
    }
    const int row = ++current->rows;
    uint8_t mask = 0;
    for (int column = 1; column <= 8; ++column) {
      const char c = cells[column - 1];
      if (c == '.') continue;
      // Column 1 is the top bit: "...oo..." sets columns 4 and 5, 0x10 and 0x08, giving 0x18.
      mask |= static_cast<uint8_t>(0x80 >> (column - 1));
      if (c == 'S') {
        // A further 'S' overwrites the start, but the count makes finish refuse the block.
        ++current->startMarks;
        current->level.record.startColumn = static_cast<uint8_t>(column);
        current->level.record.startRow = static_cast<uint8_t>(row);
      }
    }
    current->level.record.rows[row - 1] = mask;
  }
  if (current) finish(*current);
  return result;
}

std::string FormatLevel(const Level& level, const std::vector<std::string>& comment) {
  std::string text;
  for (const std::string& line : comment) text += "# " + line + "\n";
  text += level.title.empty() ? "level\n" : "level " + level.title + "\n";
  const LevelRecord& record = level.record;
  const Board stones = StonesOf(record);
  const int start = StartCell(record);
  // Only a start cell on the board that holds a stone can be shown as 'S', because the parser
  // reads 'S' as a stone.
  const bool marked = start != kNoCell && (stones & CellBit(start));
  for (int row = 1; row <= 8; ++row) {
    for (int column = 1; column <= 8; ++column) {
      const int cell = CellIndex(column, row);
      text += (marked && cell == start) ? 'S' : (stones & CellBit(cell)) ? 'o' : '.';
    }
    text += '\n';
  }
  // Otherwise the raw numbers go into a start line after the eight rows, where the parser expects
  // it; a start of column 3, row 9 comes back unchanged.
  if (!marked)
    text += std::string(start == kNoCell ? "# the start lies outside the board\n"
                                         : "# the start cell holds no stone\n") +
            "start " + std::to_string(record.startColumn) + " " + std::to_string(record.startRow) +
            "\n";
  return text;
}

}  // namespace krox::levels
