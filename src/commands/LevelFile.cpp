// SPDX-License-Identifier: GPL-2.0-or-later
// The level file command: another level set from a file chosen in the file selector.
#include "commands/Dialogs.h"

namespace krox {

namespace {
const std::string kLevelPattern = "*.XRL";
}  // namespace

void Program::OpenLevelFile() {
  std::string drive, dir;
  SelectorStart(drive, dir);
  // Sized by the file selector.
  dialog::InitDialog(*this, 100, 100, 460, 290, Texts.chooseLevelFileTitle);
  std::string name = kLevelPattern;
  FileDialog(drive, dir, name, window);
  if (name.empty()) return;
  // ReadLevelSet reads the whole set into a buffer of its own first; a file that ends
  // before its levels, or whose count byte promises more than 99 (our choice: refused,
  // not cut), leaves the old set. LevelFileName keeps the name read at start-up, and
  // nothing is redrawn.
  DosFile file;
  if (dos().Reset(file, name, 1) != io::kOk || !ReadLevelSet(file)) ReadErrorDialog();
}

}  // namespace krox
