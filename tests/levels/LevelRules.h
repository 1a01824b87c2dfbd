// SPDX-License-Identifier: GPL-2.0-or-later
// Test helpers for the level tool: the game's jump rules, written out again on their
// own so that the solver's answers can be replayed against them.
#pragma once
#include <array>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace krox::levels::testing {

// A board drawn as eight strings ('.', 'o', 'S') as a level record's bytes.
inline std::vector<uint8_t> RecordBytes(const std::array<const char*, 8>& rows) {
  std::vector<uint8_t> bytes(10, 0);
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c) {
      if (rows[r][c] == '.') continue;
      bytes[r] |= static_cast<uint8_t>(0x80 >> c);
      if (rows[r][c] == 'S') {
        bytes[8] = static_cast<uint8_t>(c + 1);
        bytes[9] = static_cast<uint8_t>(r + 1);
      }
    }
  return bytes;
}

// Plays `script` ("key NAME" lines, '#' comments) on the 10-byte record at `record`:
// each key removes the stone under the figure and moves it; landing where no stone
// stands falls unless that jump removed the last stone. True when the level is cleared.
inline bool PlaysThrough(const uint8_t* record, const std::string& script, std::string& why) {
  bool stone[10][10] = {};
  int stones = 0;
  for (int r = 1; r <= 8; ++r)
    for (int c = 1; c <= 8; ++c)
      if (record[r - 1] & (0x80 >> (c - 1))) stone[c][r] = true, ++stones;
  int column = record[8], row = record[9], jumps = 0;
  std::istringstream lines(script);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string command, key;
    words >> command >> key;
    int dc = 0, dr = 0;
    if (command != "key") {
      why = "not a key line: " + line;
      return false;
    }
    if (key == "KP8") dr = -1;
    else if (key == "KP2") dr = 1;
    else if (key == "KP6") dc = 1;
    else if (key == "KP4") dc = -1;
    else if (key == "Up") dr = -2;
    else if (key == "Down") dr = 2;
    else if (key == "Right") dc = 2;
    else if (key == "Left") dc = -2;
    else {
      why = "unknown key " + key;
      return false;
    }
    if (jumps == stones) {
      why = "a key after the level was cleared";
      return false;
    }
    stone[column][row] = false;
    ++jumps;
    column += dc;
    row += dr;
    const bool onBoard = column >= 1 && column <= 8 && row >= 1 && row <= 8;
    if (jumps < stones && !(onBoard && stone[column][row])) {
      why = "fell after jump " + std::to_string(jumps);
      return false;
    }
  }
  if (jumps != stones) {
    why = std::to_string(jumps) + " jumps for " + std::to_string(stones) + " stones";
    return false;
  }
  return true;
}

}  // namespace krox::levels::testing
