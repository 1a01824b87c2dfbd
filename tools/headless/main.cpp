// krox-headless: runs the real game with virtual time, driven by a script, for
// tests, bug reports and screenshots.
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "host/headless/Script.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  bool help = false;
  const auto options = krox::ParseRunnerOptions(args, &error, &help);
  if (help) {
    std::cout << krox::kRunnerUsage;
    return 0;
  }
  if (!options) {
    std::cerr << "krox-headless: " << error << "\n" << krox::kRunnerUsage;
    return 64;
  }
  if (const auto missing = krox::MissingFolder(*options)) {
    std::cerr << "krox-headless: " << *missing << "\n";
    return 64;
  }
  if (options->scriptPath.empty()) return krox::RunScript(*options, std::cin, std::cout, std::cerr);
  std::ifstream script(options->scriptPath);
  if (!script) {
    std::cerr << "krox-headless: cannot read script " << options->scriptPath << "\n";
    return 64;
  }
  return krox::RunScript(*options, script, std::cout, std::cerr);
}
