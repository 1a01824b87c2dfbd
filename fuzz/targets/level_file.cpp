// SPDX-License-Identifier: GPL-2.0-or-later
// Fuzz target: the level file, as the game reads it at start-up (and draws its first
// level, start cell and all) and as the level tool reads it.
#include <span>

#include "../FuzzHost.h"
#include "LevelFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace krox;
  fuzz::FuzzHost& host = fuzz::FuzzHost::Get();
  Program& program = host.program();
  host.PutFile("KROX.XRL", data, size);
  DosFile file;
  if (program.dos().Reset(file, "KROX.XRL", 1) == io::kOk && program.ReadLevelSet(file)) {
    if (program.LevelCount > 99) fuzz::Broken("more than 99 levels taken");
    if (program.LevelCount > 0) {
      program.DrawLevel(1);
      // The figure where the file puts it (as DrawFigure puts it, without its sound).
      const auto column = static_cast<uint8_t>(program.FigureColumn);
      const auto row = static_cast<uint8_t>(program.FigureRow);
      program.putimage(Program::CellX(column, row) + 8, Program::CellY(row) - 9,
                       program.FigureSprite, 1);
    }
  }
  levels::ReadLevelFile(std::span<const uint8_t>(data, size));
  return 0;
}
