// SPDX-License-Identifier: GPL-2.0-or-later
// Keeping runs in the replays folder, listing them and pruning the old ones.
#include "host/desktop/ReplaysFolder.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "host/replay/ReplayFile.h"

namespace krox::desktop {

namespace fs = std::filesystem;

namespace {
// Both sides of the name use this: KeptName appends it and ListReplays compares the parsed tail
// with it, so a changed suffix would make older top-ten files drop out of the listing.
constexpr const char* kTopSuffix = "-top";
}  // namespace

// The data home wins over the home folder; with neither the result is empty, which ReplaysListing
// reports as having no home.
std::string ReplaysFolder(const DesktopOptions& options) {
  if (!options.dataHome.empty()) return options.dataHome + "/krox/replays";
  if (!options.home.empty()) return options.home + "/.local/share/krox/replays";
  return {};
}

// "krox-20270104-083520-level03-score00245[-top].kxr": sorted by name, sorted by date.
std::string KeptName(const replay::RunRecord&, const GameNotes& notes, const std::tm& t) {
  // One file covers all games of the run. A game of level 3 that ended with 245 and an unended one
  // at level 5 give level05-score00245: the level counts either way, the score only once a game
  // has ended.
  int level = 0, score = 0;
  bool top = false;
  for (const GameNote& game : notes.games) {
    level = std::max<int>(level, game.lastLevel);
    if (game.ended) score = std::max<int>(score, game.score);
    top = top || game.nameAsked;
  }
  char name[96];
  std::snprintf(name, sizeof name, "krox-%04d%02d%02d-%02d%02d%02d-level%02d-score%05d%s.kxr",
                t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, level,
                score, top ? kTopSuffix : "");
  return name;
}

std::vector<KeptReplay> ListReplays(const std::string& folder) {
  std::vector<KeptReplay> kept;
  // With the error code a folder that cannot be opened gives an empty list instead of an
  // exception.
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    int y, mo, d, h, mi, s, level, score;
    char rest[16] = {};
    // All nine fields must be read, so foreign files are skipped and KeepRun's pruning never sees
    // them. The width 15 leaves room for the terminator in `rest`.
    if (std::sscanf(name.c_str(), "krox-%4d%2d%2d-%2d%2d%2d-level%d-score%d%15s", &y, &mo, &d, &h,
                    &mi, &s, &level, &score, rest) != 9)
      continue;
    // The tail: ".kxr" or "-top.kxr", with ".N" before ".kxr" for a second run of a second.
    std::string tail = rest;
    if (tail.size() < 4 || tail.compare(tail.size() - 4, 4, ".kxr") != 0) continue;
    tail.resize(tail.size() - 4);
    // "-top.2.kxr" is by now "-top.2" and becomes "-top"; ".2" becomes empty, a plain run.
    const size_t dot = tail.rfind('.');
    if (dot != std::string::npos && dot + 1 < tail.size() &&
        tail.find_first_not_of("0123456789", dot + 1) == std::string::npos)
      tail.resize(dot);
    if (!tail.empty() && tail != kTopSuffix) continue;
    char date[32];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d %02d:%02d:%02d", y, mo, d, h, mi, s);
    kept.push_back({entry.path().string(), date, level, score, !tail.empty()});
  }
  // Newest first, since the fixed-width date leads each name in the same folder. KeepRun's pruning
  // depends on this order.
  std::sort(kept.begin(), kept.end(),
            [](const KeptReplay& a, const KeptReplay& b) { return a.path > b.path; });
  return kept;
}

bool KeepRun(const std::string& folder, const replay::RunRecord& record, const GameNotes& notes,
             std::string& error) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::string path = folder + "/" + KeptName(record, notes, local);
  // Two runs that end in the same second: the second gets a number.
  for (int n = 2; fs::exists(path, ec) && n < 100; ++n) {
    // Built afresh each round, so that numbers do not pile up: ".2.kxr", then ".3.kxr".
    path = folder + "/" + KeptName(record, notes, local);
    std::string number = ".";  // appended: gcc 12 warns falsely (-Wrestrict) on "." + string
    number += std::to_string(n);
    path.insert(path.size() - 4, number);
  }
  if (!replay::WriteReplayFile(path, record, &error)) return false;
  // Pruning follows a successful write, so a failed one costs no older run. Top-ten runs are
  // neither counted nor removed.
  size_t plain = 0;
  for (const KeptReplay& replay : ListReplays(folder)) {
    if (!replay.topTen && ++plain > kKeptRuns) fs::remove(replay.path, ec);
  }
  return true;
}

// Writes to exactly the path given, without numbering or pruning.
bool SaveRun(const std::string& path, const replay::RunRecord& record, std::string& error) {
  return replay::WriteReplayFile(path, record, &error);
}

std::string ReplaysListing(const std::string& folder) {
  if (folder.empty()) return "no replays are kept: there is no home folder\n";
  std::string text;
  for (const KeptReplay& r : ListReplays(folder)) {
    char line[64];
    std::snprintf(line, sizeof line, "%s  level %2d  score %5d%s  ", r.date.c_str(), r.level,
                  r.score, r.topTen ? "  top ten" : "         ");
    // The path is joined outside `line`, whose fixed size could cut it off.
    text += line + r.path + "\n";
  }
  return text.empty() ? "no replays are kept in " + folder + " yet\n" : text;
}

}  // namespace krox::desktop
