// SPDX-License-Identifier: GPL-2.0-or-later
// krox-headless: runs the real game with virtual time, driven by a script, for
// tests, bug reports and screenshots.
#include <csignal>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "../common/ToolSupport.h"
#include "host/headless/RunnerReplay.h"
#include "host/headless/Script.h"
#include "host/options/OptionTable.h"

namespace {

void OnQuitSignal(int) { krox::RequestScriptQuit(); }

// SIGINT, SIGTERM, SIGHUP (the terminal closed) and SIGQUIT end the program as
// closing the desktop's window does; a file size limit makes a write fail (reported
// as a disk full) instead of killing us.
void InstallSignalHandlers() {
  struct sigaction quit {};
  quit.sa_handler = OnQuitSignal;
  sigemptyset(&quit.sa_mask);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaction(signal, &quit, nullptr);
  signal(SIGXFSZ, SIG_IGN);
}

}  // namespace

int RunRunner(int argc, char** argv) {
  // First of all, so that a quit signal in the first moments is no kill either.
  InstallSignalHandlers();
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  bool help = false;
  const auto options = krox::ParseRunnerOptions(args, &error, &help);
  if (help) {
    std::cout << krox::RunnerUsage();
    return 0;
  }
  if (!options) {
    std::cerr << "krox-headless: " << error << "\n" << krox::RunnerUsage();
    return 64;
  }
  if (options->version) {
    std::cout << "krox-headless " << krox::ProgramVersion() << "\n";
    return 0;
  }
  if (const auto missing = krox::MissingFolder(*options)) {
    std::cerr << "krox-headless: " << *missing << "\n";
    return 64;
  }
  const bool recorded = !options->recordPath.empty() || !options->replayPath.empty();
  auto run = [&](std::istream& script) {
    return recorded ? krox::RunRecorded(*options, script, std::cout, std::cerr)
                    : krox::RunScript(*options, script, std::cout, std::cerr);
  };
  if (options->scriptPath.empty()) {
    // A replay needs no script: it plays what it holds.
    std::istringstream none;
    return run(options->replayPath.empty() ? std::cin : none);
  }
  std::ifstream script(options->scriptPath);
  if (!script) {
    std::cerr << "krox-headless: cannot read script " << options->scriptPath << "\n";
    return 64;
  }
  return run(script);
}

int main(int argc, char** argv) {
  return krox::tools::RunGuarded("krox-headless", [&] { return RunRunner(argc, argv); });
}
