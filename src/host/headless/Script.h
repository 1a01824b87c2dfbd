// SPDX-License-Identifier: GPL-2.0-or-later
// The headless runner's script language and options: parsing the command line,
// reading a script and playing it against the lock-step engine.
#pragma once
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/headless/LockStep.h"
#include "host/headless/ScriptParser.h"

namespace krox {

struct RunnerOptions {
  HeadlessOptions machine;
  std::string scriptPath;  // empty: standard input
  std::string audioPath;   // --audio FILE.wav
  bool version = false;    // --version: print it and run nothing
  // --record FILE, --replay FILE [--verify] [--end-shot FILE], --data DIR
  std::string recordPath, replayPath, endShot, shippedDir;
  bool verify = false;
  // Runs when the script is done, with the engine still there, before the exit line
  // (a record written, a replay played to its end and compared); an exit code it
  // returns replaces the run's.
  std::function<std::optional<int>(LockStep&)> finish;
};

// Parses the command line; on error returns nullopt and sets `error`.
std::optional<RunnerOptions> ParseRunnerOptions(const std::vector<std::string>& args,
                                                std::string* error, bool* help);
// The --help text: the options, the script commands and the key names.
const std::string& RunnerUsage();
// The message for a --dir or --drive folder that does not exist (a drive there
// would run and save nothing), or nullopt when every folder is there.
std::optional<std::string> MissingFolder(const RunnerOptions& options);

// Asks a running script to end as the desktop's window close does (the program's
// quit, the top ten saved); safe to call from a signal handler.
void RequestScriptQuit();

// Plays a script, read line by line; prints what the script asks for to `out` and
// the program's end. Returns the runner's exit code: the program's, 0 when the
// script ended first, 64 for a bad script line, 74 for a shot that cannot be
// written, 70 when the program got stuck or crashed. After
// RequestScriptQuit the program quits at once and its exit code is returned. `endUs`,
// if given, gets the machine time where the program stood at the end.
int RunScript(const RunnerOptions& options, std::istream& script, std::ostream& out,
              std::ostream& err, uint64_t* endUs = nullptr);

// Machine time that one `key` press and release takes: a quick player's pace, and
// longer than the slowest thing a key sets off in a game (a double jump's speaker
// sweep), so that keys in a script never pile up beyond the BIOS buffer's 15.
inline constexpr unsigned kKeyStrokeMs = 100;
// Machine time between two characters of `type`.
inline constexpr unsigned kTypingMs = 100;
// How long `click` holds the button.
inline constexpr unsigned kClickMs = 50;

}  // namespace krox
