// SPDX-License-Identifier: GPL-2.0-or-later
// A run as data: the machine it ran on, the files it found and read, the events it
// took in at their machine times, and a digest of where it ended. The recorder
// fills one, the replay file holds one, playback runs one again.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Machine.h"

namespace krox::replay {

// What drive C: held when the run began: folders and files by whole DOS path
// ("C:\LEVELS", "C:\KROX.TOP"). Contents come with the reads.
struct ListedEntry {
  std::string path;
  bool directory = false;
  bool readOnly = false;
  uint64_t size = 0;
};

// A file as the program found it when it opened it for reading: the first time, and
// whenever its content was not what the run had seen or written there before (another
// program changed it meanwhile). A shipped file (the same as this build's) is kept
// by its digest only.
struct RecordedRead {
  uint32_t index = 0;  // which open for reading of the run (DosWatch)
  std::string path;
  bool shipped = false;
  uint64_t digest = 0;
  std::vector<uint8_t> content;  // empty when shipped
};

// The largest file a record keeps by content.
inline constexpr uint64_t kMaxRecordedFile = 16u << 20;

// The state a run ended in.
struct FinalState {
  uint64_t endUs = 0;
  std::optional<int> exitCode;  // nothing: the host stopped the machine
  uint64_t display = 0;         // both pages of display memory and the visual page
  uint64_t palette = 0;         // the sixteen colours shown
  uint64_t files = 0;           // every file the program wrote, as it last wrote it
  uint64_t topTen = 0;          // the top ten table
  bool operator==(const FinalState&) const = default;
};

struct RunRecord {
  MachineConfig config;
  std::vector<ListedEntry> listing;
  std::vector<RecordedRead> reads;
  std::vector<RunEvent> events;
  // Where the run stood when the host ended it (a resume needs a game in progress).
  GameNotes::Phase endPhase = GameNotes::Phase::StartUp;
  std::optional<FinalState> final;  // nothing: the record was cut off (a resume's)
};

// 64-bit FNV-1a, the digest of everything a record compares.
inline constexpr uint64_t kDigestStart = 0xcbf29ce484222325ull;
uint64_t Digest(const void* data, size_t size, uint64_t digest = kDigestStart);
inline uint64_t DigestOf(const std::vector<uint8_t>& bytes, uint64_t digest = kDigestStart) {
  return Digest(bytes.data(), bytes.size(), digest);
}

// The display, palette and top-ten digests of a machine now (files: the caller's).
FinalState MachineState(const Machine& machine);

// One line per game of the notes: "game 1: levels 1-3, score 245, name \"Anna\"".
std::vector<std::string> GameLines(const GameNotes& notes);

// "12.345 s" for a machine time.
std::string Seconds(uint64_t us);
// What an event is, for messages: "key Enter", "mouse to 100,120", "host quit".
std::string Describe(const RunEvent& event);

}  // namespace krox::replay
