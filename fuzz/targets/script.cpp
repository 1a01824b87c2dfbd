// SPDX-License-Identifier: GPL-2.0-or-later
// Fuzz target: the headless runner's script parser.
#include <sstream>
#include <string>

#include "../FuzzHost.h"
#include "host/headless/Script.h"

// Parses the input as a script without running it: a refusal must name its line, and accepted
// commands must come in line order.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace krox;
  std::istringstream script(std::string(reinterpret_cast<const char*>(data), size));
  std::string error;
  const auto commands = ParseScript(script, &error);
  if (!commands && error.rfind("script line ", 0) != 0) fuzz::Broken("a refusal without its line");
  if (commands) {
    int line = 0;
    for (const ScriptCommand& command : *commands) {
      if (command.line <= line) fuzz::Broken("a command out of its line's order");
      line = command.line;
    }
  }
  return 0;
}
