// SPDX-License-Identifier: GPL-2.0-or-later
// The replay file: a run record in a small versioned format of our own, compressed
// with zlib (docs/replays.md). Its reader takes hostile input: every length and
// count is checked against limits and against what is left.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/replay/RunRecord.h"

namespace krox::replay {

inline constexpr char kReplayMagic[8] = {'K', 'R', 'O', 'X', 'R', 'U', 'N', '\x1a'};
inline constexpr uint16_t kReplayVersion = 2;  // 1: events whole; 2: events in streams (still read)
inline constexpr size_t kHeaderBytes = 16;
// The largest replay file read, and the largest record it may unpack to.
inline constexpr uint64_t kMaxReplayFileBytes = 32u << 20;
inline constexpr uint64_t kMaxRecordBytes = 128u << 20;

std::vector<uint8_t> EncodeReplay(const RunRecord& record);
// The record of a replay file's bytes; nothing, and `error` saying what is wrong
// (malformed, truncated, oversized, a later version), when it is no good.
std::optional<RunRecord> DecodeReplay(const std::vector<uint8_t>& bytes, std::string* error);

// Reads and decodes a replay file; `error` names the file when it fails.
std::optional<RunRecord> ReadReplayFile(const std::string& path, std::string* error);
// Writes it whole or not at all (a new file renamed into place).
bool WriteReplayFile(const std::string& path, const RunRecord& record, std::string* error);

// The exit code of a program refusing a replay file (EX_DATAERR).
inline constexpr int kBadReplayExit = 65;

}  // namespace krox::replay
