// SPDX-License-Identifier: GPL-2.0-or-later
// The text sources of level sets: one block per level, a title line and eight rows
// of cells, readable and editable by hand.
//
//   # a comment: a line whose first non-blank character is '#'
//   level Cross              the title (any text; only the sources keep it)
//   ...oo...                 eight rows, top row first, eight cells each:
//   ...oo...                   '.' empty, 'o' stone, 'S' the start stone
//   ooooSooo                 blanks between cells are ignored
//   ...
//   start 3 9                optional, instead of 'S': start column and row as
//                            numbers 0-255, for odd levels whose start holds no stone
//
// Blank lines and comments may stand anywhere.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "Level.h"

namespace krox::levels {

struct ParsedLevels {
  std::vector<Level> levels;
  std::vector<std::string> errors;  // "source:line: what was expected"
};

ParsedLevels ParseLevelText(std::string_view text, const std::string& sourceName);

// One block in the text format; `comment` lines (without '#') go above the title.
std::string FormatLevel(const Level& level, const std::vector<std::string>& comment = {});

}  // namespace krox::levels
