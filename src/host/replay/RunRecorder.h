// SPDX-License-Identifier: GPL-2.0-or-later
// Records a run while it plays: drive C:'s folders and files at the start, every
// file as the program reads it (by digest when it is shipped), every event the
// machine takes in, and the state the run ends in. Costs nothing per poll: events
// are appended as they come, files looked at only when the program opens them.
#pragma once
#include <map>
#include <optional>
#include <string>

#include "host/replay/RunRecord.h"

namespace krox::replay {

class RunRecorder final : public RunSink, public DosWatch {
 public:
  // Starts recording `machine`, whose drive C: is mounted and whose program has not
  // started yet. A file of C: whose name and content are those of a file in
  // `shippedDir` (this build's data) is recorded by its digest. `listing`, if given,
  // is what C: held (a resumed run's record; its C: is a copy of that).
  RunRecorder(Machine& machine, std::string shippedDir,
              const std::vector<ListedEntry>* listing = nullptr);
  ~RunRecorder() override;
  RunRecorder(const RunRecorder&) = delete;
  RunRecorder& operator=(const RunRecorder&) = delete;

  // The run ended (`exitCode` nothing: the host stopped the machine): takes the
  // final state.
  void Finish(std::optional<int> exitCode);
  // The record so far (with the phase the game stands in now).
  const RunRecord& record();
  // Another watch to be told of file accesses first (a resume's playback).
  DosWatch* before = nullptr;

  void Event(const RunEvent& event) override { record_.events.push_back(event); }
  bool BeforeRead(uint32_t index, const std::string& dosPath, int folderFd,
                  const std::string& hostName) override;
  void Opened(uint32_t index, const std::string& dosPath, int fd) override;
  void Written(const std::string& dosPath, int dirFd, const std::string& name) override;
  void Erased(const std::string& dosPath) override;

 private:
  std::optional<uint64_t> ShippedDigest(const std::string& dosPath);

  Machine& machine_;
  std::string shippedDir_;
  RunRecord record_;
  std::map<std::string, uint64_t> seen_;     // path: the digest of what the run knows there
  std::map<std::string, uint64_t> written_;  // path: the digest of what it wrote last
  std::map<std::string, std::optional<uint64_t>> shipped_;  // base name: its shipped digest
};

// What drive C: of `dos` holds, folders first in each folder, at most `limit` entries.
std::vector<ListedEntry> ListDriveC(Dos& dos, size_t limit = 4096);

// A file's whole content read from `fd` without moving its position; nothing when it
// cannot be read or is larger than `limit`.
std::optional<std::vector<uint8_t>> ReadWhole(int fd, uint64_t limit);

}  // namespace krox::replay
