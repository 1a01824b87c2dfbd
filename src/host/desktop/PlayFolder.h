// SPDX-License-Identifier: GPL-2.0-or-later
// Where the game plays (the folder mounted as drive C:).
//
// An installed krox finds the shipped data files at KROX_DATA_FROM_BIN (relative to
// its own executable, "../share/games/krox" by default) and plays in a folder of the
// player's own, $XDG_DATA_HOME/krox (~/.local/share/krox), seeded with copies of the
// shipped files when that folder is first made (several first starts at once share
// one), so scores and the configuration survive and the shipped files are never
// written. A shipped file the folder lacks is put back at every start; the files
// the player has are never overwritten. A krox without that data folder
// next to it (the build tree) plays in the current directory; --dir names another.
#pragma once
#include <optional>
#include <string>

#include "host/desktop/Options.h"

namespace krox::desktop {

struct PlayFolder {
  std::string dir;
  bool installed = false;
  // This build's shipped files (a replay records those by digest): the installed
  // data folder, or the build's own.
  std::string shipped;
};

// The play folder, made and seeded if needed; nothing (and `error` set) when it
// cannot be made.
std::optional<PlayFolder> FindPlayFolder(const DesktopOptions& options, std::string& error);

}  // namespace krox::desktop
