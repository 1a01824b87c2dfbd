// Fuzz target: the headless runner's script parser.
#include <sstream>
#include <string>

#include "../FuzzHost.h"
#include "host/headless/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace krox;
  std::istringstream script(std::string(reinterpret_cast<const char*>(data), size));
  std::string error;
  const auto lines = ParseScript(script, &error);
  if (!lines && error.rfind("script line ", 0) != 0) fuzz::Broken("a refusal without its line");
  if (lines) {
    for (const ScriptLine& line : *lines) {
      if (line.words.empty()) fuzz::Broken("a command without words");
    }
  }
  return 0;
}
