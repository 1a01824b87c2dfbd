// SPDX-License-Identifier: GPL-2.0-or-later
// Keeping a run the host ended, and taking it up again at the next start.
#include "host/desktop/Resume.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "host/replay/ReplayFile.h"

namespace krox::desktop {

namespace fs = std::filesystem;

namespace {
// ".krox-resume-<time>-<pid>.kxr": the leading dot keeps it out of the DOS drive's
// sight, the time orders the kept runs, the process keeps two starts apart.
constexpr const char* kKeptPrefix = ".krox-resume-";
}  // namespace

// Matches on both prefix and suffix. A claimed file begins ".krox-resuming-", which the prefix
// ".krox-resume-" does not match, so later scans pass it by. A folder that cannot be opened sets
// `ec` and leaves the list empty.
std::optional<Resume> ClaimResume(const std::string& playDir) {
  std::vector<fs::path> kept;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(playDir, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(kKeptPrefix, 0) == 0 && name.size() > 4 &&
        name.compare(name.size() - 4, 4, ".kxr") == 0)
      kept.push_back(entry.path());
  }
  // Text order is time order here, since KeepResume pads the time to a fixed width.
  std::sort(kept.begin(), kept.end());
  for (const fs::path& path : kept) {
    // The rename is the claim: of two starts, only one can move the file.
    const fs::path claimed =
        fs::path(playDir) / (".krox-resuming-" + std::to_string(getpid()) + ".kxr");
    // A failed rename, as when another start moved the file first, goes on to the next oldest.
    if (rename(path.c_str(), claimed.c_str()) != 0) continue;
    std::string error;
    auto record = replay::ReadReplayFile(claimed.string(), &error);
    if (!record) {
      std::fprintf(stderr, "krox: the game ended last time is not resumed: %s\n", error.c_str());
      fs::remove(claimed, ec);
      continue;
    }
    return Resume{std::move(*record), claimed.string()};
  }
  return std::nullopt;
}

// Must return true before Start, Show or Compare, which dereference `replay_` unchecked; folder()
// likewise needs `scratch_`.
bool CatchUp::Prepare(const Resume& resume, const std::string& shippedDir, std::string& error) {
  scratch_.emplace();
  if (scratch_->path().empty()) {
    error = "no scratch folder can be made";
    return false;
  }
  replay_ = replay::RunReplay::Prepare(resume.record, scratch_->path(), shippedDir, &error);
  return replay_.has_value();
}

void CatchUp::Start(Machine& machine, replay::RunRecorder& recorder, const std::string& playDir,
                    std::function<void()> live) {
  // Points into this object's `replay_`, so the CatchUp must stay alive and in place until the
  // callback clears it.
  recorder.before = &*replay_;
  replay_->Start(machine, [&machine, &recorder, playDir, live = std::move(live)] {
    // Remounted before `live` runs, so the live game finds the player's folder on C:, not the
    // scratch copy.
    machine.dos.Remount('C', playDir);
    recorder.before = nullptr;
    if (live) live();
  });
}

void CatchUp::Show(Machine& machine, replay::RunRecorder& recorder, std::function<void()> atEnd) {
  // Not cleared at the end, unlike in Start: the CatchUp must outlive the recorder's use of it.
  recorder.before = &*replay_;
  replay_->Start(machine, std::move(atEnd));
}

std::optional<replay::RunRecord> ResumeRecordOf(const replay::RunRecord& record) {
  using Phase = GameNotes::Phase;
  if (record.endPhase != Phase::Game && record.endPhase != Phase::NameEntry) return std::nullopt;
  const auto quit = std::find_if(record.events.begin(), record.events.end(), [](const RunEvent& e) {
    return e.type == RunEvent::Type::HostQuit;
  });
  if (quit == record.events.end()) return std::nullopt;  // the player's own ending
  replay::RunRecord kept;
  kept.config = record.config;
  kept.listing = record.listing;
  kept.reads = record.reads;
  // The quit and whatever follows it are dropped, and Resumed takes its time: events at 100, 250
  // and a HostQuit at 900 become 100, 250 and Resumed at 900.
  kept.events.assign(record.events.begin(), quit);
  kept.events.push_back({quit->us, quit->still, RunEvent::Type::Resumed, {}, 0});
  kept.endPhase = record.endPhase;
  return kept;
}

bool KeepResume(const std::string& playDir, const replay::RunRecord& record, std::string& error) {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  char name[96];
  // Twenty digits with leading zeros, or "1000" would sort before "999" in ClaimResume. The
  // longest name takes 49 characters, well within the buffer.
  std::snprintf(
      name, sizeof name, "%s%020lld-%d.kxr", kKeptPrefix,
      static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(now).count()),
      static_cast<int>(getpid()));
  return replay::WriteReplayFile(playDir + "/" + name, record, &error);
}

}  // namespace krox::desktop
