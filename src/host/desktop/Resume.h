// SPDX-License-Identifier: GPL-2.0-or-later
// A run the host ended during a game or its name entry (the window closed, SIGTERM,
// SIGHUP, a logout), kept in the play folder as a record so that the next start
// there resumes it: the record is played back at full speed, unseen and unheard, up
// to the moment of the end, and the game goes on live.
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "host/replay/RunRecord.h"
#include "host/replay/RunRecorder.h"
#include "host/replay/RunReplay.h"

namespace krox::desktop {

struct Resume {
  replay::RunRecord record;
  std::string claimedPath;  // the file this start took: removed once the run ends
};

// Takes the oldest kept run of the play folder for this start (two starts never take
// the same one); nothing when there is none. One that cannot be read is removed,
// and why said on standard error.
std::optional<Resume> ClaimResume(const std::string& playDir);

// The catch-up of a resumed run: on a scratch copy of the files as the run found
// them, its record played back up to the moment the host ended it; there drive C:
// becomes the player's folder and the game goes on live.
class CatchUp {
 public:
  // Before the machine is made (it takes the record's configuration); false and
  // `error` when the run cannot be played back exactly (its shipped files are not
  // this build's, no scratch folder).
  bool Prepare(const Resume& resume, const std::string& shippedDir, std::string& error);
  // The folder to mount as C: at the start.
  const std::string& folder() const { return scratch_->path(); }
  // Starts it on `machine`, not running yet, whose run `recorder` records: at the
  // moment of the end, on the game thread, C: becomes `playDir` and `live` runs (the
  // host shows and sounds the game again).
  void Start(Machine& machine, replay::RunRecorder& recorder, const std::string& playDir,
             std::function<void()> live);
  // Plays the whole record on `machine` (krox --replay); `recorder` takes the state
  // it ends in; `atEnd` runs on the game thread after its last event.
  void Show(Machine& machine, replay::RunRecorder& recorder, std::function<void()> atEnd);
  // Where the shown record's run first differs from the machine's, if it does.
  std::optional<std::string> Compare(const Machine& machine,
                                     const replay::FinalState& reached) const {
    return replay_->Compare(machine, reached);
  }

 private:
  std::optional<replay::ScratchFolder> scratch_;  // made by Prepare
  std::optional<replay::RunReplay> replay_;
};

// The record to keep of a run that just ended, when the host ended it in a game or
// its name entry: its events up to the host's quit, and the moment to go live at.
std::optional<replay::RunRecord> ResumeRecordOf(const replay::RunRecord& record);

// Keeps it in the play folder under a name of its own (hidden from the DOS drive);
// false and `error` when it cannot be written.
bool KeepResume(const std::string& playDir, const replay::RunRecord& record, std::string& error);

}  // namespace krox::desktop
