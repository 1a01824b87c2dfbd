// SPDX-License-Identifier: GPL-2.0-or-later
// The runner's --record and --replay: a script's run written as a replay, and a
// replay played back in virtual time, reported game by game and checked.
#pragma once
#include <iosfwd>

#include "host/headless/Script.h"

namespace krox {

// Runs `options` (with recordPath or replayPath set) and returns the exit code: the
// run's, 65 for a replay that cannot be played (said on `err`, naming the file), 1
// for a verified replay that ends otherwise than recorded, 74 for a replay that
// cannot be written.
int RunRecorded(RunnerOptions options, std::istream& script, std::ostream& out, std::ostream& err);

}  // namespace krox
