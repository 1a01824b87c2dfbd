// SPDX-License-Identifier: GPL-2.0-or-later
// Makes a kept run to resume out of a replay (for bench/replays.sh): its events, and
// the moment to go live a second after the last of them, as a window's host quit
// in a game would keep it.
//   usage: bench-make_resume REPLAY.kxr OUT.kxr
#include <cstdio>
#include <string>

#include "host/replay/ReplayFile.h"

int main(int argc, char** argv) {
  using namespace krox;
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s REPLAY.kxr OUT.kxr\n", argv[0]);
    return 64;
  }
  std::string error;
  auto record = replay::ReadReplayFile(argv[1], &error);
  if (!record) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 65;
  }
  const uint64_t end = (record->events.empty() ? 0 : record->events.back().us) + 1'000'000;
  record->events.push_back({end, 0, RunEvent::Type::Resumed, {}, 0});
  record->endPhase = GameNotes::Phase::Game;
  record->final.reset();
  if (!replay::WriteReplayFile(argv[2], *record, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 74;
  }
  return 0;
}
