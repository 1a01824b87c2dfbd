// SPDX-License-Identifier: GPL-2.0-or-later
// The binary level file: one count byte, then 10 bytes per level. Reading reports
// every problem it finds, naming the byte and what was expected there.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "Level.h"

namespace krox::levels {

// Level file, read byte by byte:
//   0               level count N (the game holds at most 99)
//   1 + 10 (k - 1)  the 10-byte record of level k, k = 1..N
// No header, no checksum; bytes after the N-th record are not read.
struct LevelFileContents {
  int declaredCount = 0;                  // byte 0, or 0 for an empty file
  std::vector<LevelRecord> records;       // the complete records present, at most N
  std::vector<std::string> fileProblems;  // problems of the file as a whole
  size_t trailingBytes = 0;               // bytes after the N-th record
};

LevelFileContents ReadLevelFile(std::span<const uint8_t> bytes);

// The problems of one level (1-based number) as `check` names them: start cells
// outside 1-8 and a start cell without a stone.
std::vector<std::string> LevelProblems(const LevelRecord& record, int number);

std::vector<uint8_t> WriteLevelFile(const std::vector<LevelRecord>& records);

// The most a level file can hold: the count byte and 99 records of 10 bytes.
inline constexpr uint64_t kMaxLevelFileBytes = 1 + 99 * 10;
// The most a level text source is read to: far more than 99 levels with comments.
inline constexpr uint64_t kMaxLevelTextBytes = 1 << 20;

// Whole-file access for the tool, reading at most `limit` bytes: 0 when the bytes
// came, else the tool's exit code (1 the host refused, 65 a file longer than
// `limit`) and a message in `error`.
int LoadFile(const std::string& path, uint64_t limit, std::vector<uint8_t>& bytes,
             std::string& error);
bool SaveFile(const std::string& path, std::span<const uint8_t> bytes, std::string& error);

}  // namespace krox::levels
