// SPDX-License-Identifier: GPL-2.0-or-later
// Reading and writing the binary level file, with messages that name the byte.
#include "LevelFile.h"

#include "../common/ToolSupport.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace krox::levels {

namespace {

// Turns level file bytes into records and back, and words what is wrong by byte offset.
// ReadLevelFile keeps the complete records it finds and collects file-wide problems beside them,
// while LevelProblems judges a single record by its level number. Both work out offsets from the
// layout that WriteLevelFile produces. LoadFile and SaveFile move whole files between disk and
// byte vectors.
std::string RecordBytes(int number) {
  // Level numbers start at 1 and byte 0 is the count, so level 3 covers bytes 21-30.
  const int first = 1 + kRecordSize * (number - 1);
  return "bytes " + std::to_string(first) + "-" + std::to_string(first + kRecordSize - 1);
}

}  // namespace

LevelFileContents ReadLevelFile(std::span<const uint8_t> bytes) {
  LevelFileContents contents;
  if (bytes.empty()) {
    contents.fileProblems.push_back("byte 0: the file is empty, expected the level count");
    return contents;
  }
  contents.declaredCount = bytes[0];
  // Too high a count is reported but still used below, so the records present are read all the
  // same.
  if (contents.declaredCount > kMaxLevels)
    contents.fileProblems.push_back("byte 0: level count " +
                                    std::to_string(contents.declaredCount) +
                                    ", expected 0-99 (the game holds at most 99 levels)");
  const size_t needed = 1 + size_t{kRecordSize} * contents.declaredCount;
  // The division drops a cut-off record and the count caps the rest: 25 bytes declaring 3 levels
  // give min(24 / 10, 3) = 2. The subtraction cannot wrap, as an empty file has returned above.
  const size_t present = std::min<size_t>((bytes.size() - 1) / kRecordSize,
                                          static_cast<size_t>(contents.declaredCount));
  for (size_t k = 0; k < present; ++k) {
    const uint8_t* p = bytes.data() + 1 + kRecordSize * k;
    LevelRecord record;
    std::copy(p, p + 8, record.rows.begin());
    record.startColumn = p[8];
    record.startRow = p[9];
    contents.records.push_back(record);
  }
  if (bytes.size() < needed) {
    // The first level that is not complete; for 25 bytes and 3 levels that is level 3, with 31
    // bytes needed.
    const int cut = static_cast<int>(present) + 1;
    contents.fileProblems.push_back(
        "byte " + std::to_string(bytes.size()) + ": the file ends, expected level " +
        std::to_string(cut) + " (" + RecordBytes(cut) + "); " +
        std::to_string(contents.declaredCount) + " levels need " + std::to_string(needed) +
        " bytes, the file has " + std::to_string(bytes.size()));
  } else {
    contents.trailingBytes = bytes.size() - needed;
  }
  return contents;
}

std::vector<std::string> LevelProblems(const LevelRecord& record, int number) {
  std::vector<std::string> problems;
  const int first = 1 + kRecordSize * (number - 1);
  const std::string level = "level " + std::to_string(number);
  if (record.startColumn < 1 || record.startColumn > 8)
    problems.push_back("byte " + std::to_string(first + 8) + " (" + level +
                       ", start column): " + std::to_string(record.startColumn) + ", expected 1-8");
  if (record.startRow < 1 || record.startRow > 8)
    problems.push_back("byte " + std::to_string(first + 9) + " (" + level +
                       ", start row): " + std::to_string(record.startRow) + ", expected 1-8");
  const int start = StartCell(record);
  // A start off the board is reported above and gives kNoCell, which must not reach the shift in
  // CellBit.
  if (start != kNoCell && !(StonesOf(record) & CellBit(start)))
    problems.push_back(level + ": start cell " + CellName(start) +
                       " holds no stone, expected a stone there (" + RecordBytes(number) + ")");
  return problems;
}

std::vector<uint8_t> WriteLevelFile(const std::vector<LevelRecord>& records) {
  std::vector<uint8_t> bytes;
  // The count is narrowed to one byte, so the caller has to keep the number of records within
  // kMaxLevels.
  bytes.push_back(static_cast<uint8_t>(records.size()));
  for (const LevelRecord& record : records) {
    bytes.insert(bytes.end(), record.rows.begin(), record.rows.end());
    bytes.push_back(record.startColumn);
    bytes.push_back(record.startRow);
  }
  return bytes;
}

int LoadFile(const std::string& path, uint64_t limit, std::vector<uint8_t>& bytes,
             std::string& error) {
  // The limit also tells the kind of source, for the wording of messages only: anything above the
  // largest level file is taken as text.
  const bool text = limit > kMaxLevelFileBytes;
  switch (tools::ReadBounded(path, limit, text ? "a level text" : "a level file", bytes, error)) {
    case tools::ReadStatus::Ok: return 0;
    case tools::ReadStatus::Failed: error = path + ": " + error; return 1;
    case tools::ReadStatus::TooLarge: error = path + ": " + error; return tools::kExitDataError;
  }
  return 1;
}

bool SaveFile(const std::string& path, std::span<const uint8_t> bytes, std::string& error) {
  // Binary mode keeps a byte of value 10 from being written as a two-byte line ending on platforms
  // that translate text.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out)
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    error = path + ": cannot write (" + std::strerror(errno) + ")";
    return false;
  }
  return true;
}

}  // namespace krox::levels
