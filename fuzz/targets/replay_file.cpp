// SPDX-License-Identifier: GPL-2.0-or-later
// Fuzz target: the replay file's reader. What it accepts names only places of drive
// C:, and writes back to a file that reads as the same record.
#include "../FuzzHost.h"
#include "host/replay/ReplayFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace krox;
  std::string error;
  const auto record = replay::DecodeReplay(std::vector<uint8_t>(data, data + size), &error);
  if (!record) {
    if (error.empty()) fuzz::Broken("a refusal without a message");
    return 0;
  }
  for (const auto& entry : record->listing) {
    if (entry.path.rfind("C:\\", 0) != 0 || entry.path.find("..") != std::string::npos)
      fuzz::Broken("a path outside drive C:");
  }
  const auto again = replay::DecodeReplay(replay::EncodeReplay(*record), &error);
  if (!again || again->events.size() != record->events.size() ||
      again->reads.size() != record->reads.size() || again->final != record->final)
    fuzz::Broken("a record that does not write back as itself");
  return 0;
}
