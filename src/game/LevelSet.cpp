// SPDX-License-Identifier: GPL-2.0-or-later
// The level set: reading a level file, and the default set of one full board.
#include "game/Program.h"

namespace krox {

void Program::InstallDefaultLevelSet() {
  LevelCount = 1;
  LevelSet[1].rows.fill(0xFF);
  LevelSet[1].startColumn = 1;
  LevelSet[1].startRow = 1;
}

bool Program::ReadLevelSet(DosFile& file) {
  // Read into a scratch set first: a file that ends before the levels it announces,
  // or announces more than the 99 the set can hold, is refused whole.
  uint8_t count = 0;
  std::array<LevelRecord, 100> levels{};
  bool ok = dos().Read(file, &count, 1) == io::kOk && count <= 99;
  for (int k = 1; ok && k <= count; ++k) {
    std::array<uint8_t, 10> bytes{};
    ok = dos().Read(file, bytes.data(), 10) == io::kOk;
    std::copy_n(bytes.begin(), 8, levels[k].rows.begin());
    levels[k].startColumn = bytes[8];
    levels[k].startRow = bytes[9];
  }
  dos().Close(file);
  if (!ok) return false;
  LevelCount = count;
  std::copy_n(levels.begin() + 1, count, LevelSet.begin() + 1);
  return true;
}

}  // namespace krox
