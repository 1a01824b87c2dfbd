// SPDX-License-Identifier: GPL-2.0-or-later
// The replays folder, $XDG_DATA_HOME/krox/replays: every run is kept there when it
// ends, named by its date, the highest level reached and the best score; the last
// 20 runs stay, and every run that entered the top ten. Also the calls a host menu
// needs: the list of kept replays and saving a run under a name of the player's.
#pragma once
#include <ctime>
#include <string>
#include <vector>

#include "host/desktop/Options.h"
#include "host/replay/RunRecord.h"

namespace krox::desktop {

// The folder (made when a run is first kept); empty without a home folder.
std::string ReplaysFolder(const DesktopOptions& options);

struct KeptReplay {
  std::string path;
  std::string date;  // "2027-01-04 08:35:20", local time
  int level = 0, score = 0;
  bool topTen = false;  // a result of the run entered the top ten
};
// The replays kept in `folder`, the newest first.
std::vector<KeptReplay> ListReplays(const std::string& folder);

// The file name a run ending at local time `t` is kept under.
std::string KeptName(const replay::RunRecord& record, const GameNotes& notes, const std::tm& t);
// Keeps the run in `folder` and removes what it no longer keeps; false and `error`
// when it cannot be written (the caller says so once; the game is not stopped).
bool KeepRun(const std::string& folder, const replay::RunRecord& record, const GameNotes& notes,
             std::string& error);
inline constexpr size_t kKeptRuns = 20;

// Writes the run so far to `path` (a host menu's "save this run").
bool SaveRun(const std::string& path, const replay::RunRecord& record, std::string& error);

// `krox --replays`: one line a kept replay, the newest first.
std::string ReplaysListing(const std::string& folder);

}  // namespace krox::desktop
