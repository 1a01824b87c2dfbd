// SPDX-License-Identifier: GPL-2.0-or-later
// The host's quit (the window closed, SIGINT, SIGTERM): the top ten saved without
// asking, and a failed save told to the person at the host, since nobody is left to
// answer an error dialog. The host's save (a browser page hidden) is the same save
// while the program goes on.
#include "commands/IoErrors.h"
#include "game/Program.h"

namespace krox {

std::string Program::ScoreSaveFailure(uint16_t result) {
  // The file as the host knows it, where its folder exists; else the name as set.
  const std::string where = dos().HostPath(ScoreFileName).value_or(ScoreFileName);
  const std::string reason = dos().LastHostReason();
  return "the top ten was not saved to " + where + ": " +
         IoErrorText(Texts, static_cast<int16_t>(result), ScoreFileName) + " (I/O error " +
         Decimal(result) + (reason.empty() ? "" : ": " + reason) + ")";
}

uint16_t Program::HostSaveCommand() {
  const uint16_t result = SaveTopTen();
  if (result == io::kOk) return result;
  HostErrorLine("krox: " + ScoreSaveFailure(result) + "; the old file is left as it was");
  return result;
}

void Program::HostQuitCommand() {
  // Until start-up has read the top ten there is nothing to save, and a table not yet
  // read must never replace the file: the program just ends.
  if (!TopTenRead) ShutDown();
  const uint16_t result = HostSaveCommand();
  if (result == io::kOk) ShutDown();
  // ShutDown as ever (text mode, the keyboard flags), but the exit code tells.
  try {
    ShutDown();
  } catch (const ProgramExit&) {
    Halt(result);
  }
}

}  // namespace krox
