// SPDX-License-Identifier: GPL-2.0-or-later
// Fuzz target: the level tool's text sources. Levels that parse must write out as
// text that parses back to the same records.
#include <string>

#include "../FuzzHost.h"
#include "LevelText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace krox;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const levels::ParsedLevels parsed = levels::ParseLevelText(text, "fuzz");
  if (!parsed.errors.empty()) return 0;
  std::string again;
  for (const levels::Level& level : parsed.levels) again += levels::FormatLevel(level) + "\n";
  const levels::ParsedLevels reparsed = levels::ParseLevelText(again, "again");
  if (!reparsed.errors.empty()) fuzz::Broken("written levels do not parse: " + reparsed.errors[0]);
  if (reparsed.levels.size() != parsed.levels.size())
    fuzz::Broken("written levels count differently");
  for (size_t i = 0; i < parsed.levels.size(); ++i) {
    if (!(reparsed.levels[i].record == parsed.levels[i].record)) fuzz::Broken("a level changed");
  }
  return 0;
}
