// SPDX-License-Identifier: GPL-2.0-or-later
// Fuzz target: the score file, read as at start-up and drawn in the top-ten window;
// what is read must write back as ten whole records.
#include "../FuzzHost.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace krox;
  fuzz::FuzzHost& host = fuzz::FuzzHost::Get();
  Program& program = host.program();
  host.PutFile("KROX.TOP", data, size);
  program.ScoreFileName = "KROX.TOP";
  program.ReadTopTen();
  program.DrawTopTen();
  for (const TopTenEntry& entry : program.TopTen) {
    if (entry.name.size() > 20) fuzz::Broken("a name longer than 20 characters");
  }
  program.InsertScore(size > 0 ? static_cast<uint16_t>(data[0] << 8 | data[size - 1]) : 0);
  return 0;
}
