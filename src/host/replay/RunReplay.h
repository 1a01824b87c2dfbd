// SPDX-License-Identifier: GPL-2.0-or-later
// Playing a record back: drive C: made again in a scratch folder as the run found
// it, each file put in place as the run read it just before the program opens it,
// and the machine fed the recorded events. The player's own files are never touched.
#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "host/replay/RunRecord.h"

namespace krox::replay {

class RunReplay final : public DosWatch {
 public:
  // Prepares playing `record` in the empty folder `scratchDir` with the shipped
  // files of `shippedDir`; on failure (a shipped file that is not this build's, a
  // folder that cannot be made) `error` says why and names the file.
  static std::optional<RunReplay> Prepare(const RunRecord& record, const std::string& scratchDir,
                                          const std::string& shippedDir, std::string* error);

  // Hands the machine (not started yet) its events and this watch; `onEnd` runs
  // after the last event (a resume goes live there).
  void Start(Machine& machine, std::function<void()> onEnd = {});

  bool BeforeRead(uint32_t index, const std::string& dosPath, int folderFd,
                  const std::string& hostName) override;

  // The message of a replay that did not end as recorded, or nothing when it did:
  // where the run first differs.
  std::optional<std::string> Compare(const Machine& machine, const FinalState& reached) const;

  const RunRecord& record() const { return *record_; }

 private:
  explicit RunReplay(const RunRecord& record) : record_(&record) {}
  const RunRecord* record_;
  std::map<uint32_t, const RecordedRead*> reads_;        // by open index
  std::map<std::string, std::vector<uint8_t>> shipped_;  // DOS path: the shipped content
};

// Makes a new empty folder for a replay under the system's temporary folder, and
// removes it with all it holds when it goes.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::string& path() const { return path_; }  // empty: none could be made

 private:
  std::string path_;
};

}  // namespace krox::replay
