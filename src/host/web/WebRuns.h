// SPDX-License-Identifier: GPL-2.0-or-later
// The page's runs: a run that the page's end (a reload, the tab closed, a phone
// discarding the page) cut off during a game or its name entry is kept in the site's
// store (runs.js) at each host save of the hidden page, and the next start on the site
// takes it up: it is played back unseen and unheard up to that save, then goes on live.
// A replay file the page opened is shown the same way, at real speed.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "host/replay/RunRecord.h"
#include "host/replay/RunRecorder.h"
#include "host/replay/RunReplay.h"
#include "host/web/WebPacer.h"

namespace krox::web {

// Where the shipped files lie (files.js copies them from there into the play folder).
inline constexpr const char* kShippedDir = "/krox-data";
inline constexpr const char* kPlayDir = "/krox";

// The record to keep of a run standing in a game or its name entry: its events up to
// and with the last host save, and the resumed event there; nothing in any other phase.
std::optional<replay::RunRecord> PageResumeRecordOf(const replay::RunRecord& record);

// Keeps the run to resume after a host save (or drops the kept one: the program
// stands elsewhere), and drops it when the program has ended by itself.
void KeepOrDropResume(const replay::RunRecord& sofar);
void DropResume();
// Hands the page the record of a run that has ended (a replay file to save).
void OfferRecord(const replay::RunRecord& record);

// A resumed run's catch-up, from the claim of the kept run to the moment it goes live.
class PageCatchUp {
 public:
  // Takes the kept run of a tab that is gone for this start (false: none), and
  // prepares its playback on a scratch copy; a run that cannot be played back exactly
  // is dropped, and why() says why.
  bool Claim();
  // Prepares playing a replay file's `bytes` (the page opened one); false and why().
  bool Load(const std::vector<uint8_t>& bytes);
  const std::string& why() const { return why_; }
  const replay::RunRecord& record() const { return *record_; }
  const std::string& folder() const { return scratch_->path(); }
  // Starts it on `machine` (not running yet; C: is folder()), which `recorder`
  // records: at the resumed event C: becomes the play folder and the page goes live.
  void Start(Machine& machine, replay::RunRecorder& recorder, WebPacer& pacer);
  // Shows the whole record on `machine` at real speed, which takes no input of the
  // player's; C: stays the scratch copy.
  void Show(Machine& machine, replay::RunRecorder& recorder);
  // Where the shown record's run first differs from the machine's, if it does.
  std::optional<std::string> Compare(const Machine& machine,
                                     const replay::FinalState& reached) const {
    return replay_->Compare(machine, reached);
  }

 private:
  std::optional<replay::RunRecord> record_;
  std::optional<replay::ScratchFolder> scratch_;
  std::optional<replay::RunReplay> replay_;
  std::string why_;
};

}  // namespace krox::web
