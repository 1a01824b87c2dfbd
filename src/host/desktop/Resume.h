// A run the host ended during a game or its name entry (the window closed, SIGTERM,
// SIGHUP, a logout), kept in the play folder as a record so that the next start
// there resumes it: the record is played back at full speed, unseen and unheard, up
// to the moment of the end, and the game goes on live.
#pragma once
#include <optional>
#include <string>

#include "host/replay/RunRecord.h"

namespace krox::desktop {

struct Resume {
  replay::RunRecord record;
  std::string claimedPath;  // the file this start took: removed once the run ends
};

// Takes the oldest kept run of the play folder for this start (two starts never take
// the same one); nothing when there is none. One that cannot be read is removed,
// and why said on standard error.
std::optional<Resume> ClaimResume(const std::string& playDir);

// The record to keep of a run that just ended, when the host ended it in a game or
// its name entry: its events up to the host's quit, and the moment to go live at.
std::optional<replay::RunRecord> ResumeRecordOf(const replay::RunRecord& record);

// Keeps it in the play folder under a name of its own (hidden from the DOS drive);
// false and `error` when it cannot be written.
bool KeepResume(const std::string& playDir, const replay::RunRecord& record, std::string& error);

}  // namespace krox::desktop
