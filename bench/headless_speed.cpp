// SPDX-License-Identifier: GPL-2.0-or-later
// How many machine seconds the headless host runs per real second, in this process
// (no start-up of a runner process counted): the idle menu loop (twinkling stars,
// nothing pressed), or a whole runner script played in a fresh copy of a play folder.
//   bench-headless_speed idle [RUNS]
//   bench-headless_speed script FILE FOLDER [RUNS]
// Prints one line: "machine-seconds  min  median  max" (rates over RUNS runs, 7 by
// default) and, for a script, what the runner printed at the end of the first run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "host/headless/LockStep.h"
#include "host/headless/Script.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// A fresh scratch folder, removed afterwards.
struct Scratch {
  fs::path path;
  explicit Scratch(const fs::path& from = {}) {
    path = fs::temp_directory_path() / ("krox-bench-" + std::to_string(::getpid()));
    fs::remove_all(path);
    if (from.empty()) {
      fs::create_directories(path);
    } else {
      fs::copy(from, path, fs::copy_options::recursive);
    }
  }
  ~Scratch() { fs::remove_all(path); }
};

void Report(double machineSeconds, std::vector<double> rates) {
  std::sort(rates.begin(), rates.end());
  std::printf("%.3f %.0f %.0f %.0f\n", machineSeconds, rates.front(), rates[rates.size() / 2],
              rates.back());
}

int Idle(int runs) {
  constexpr uint64_t kMachineSeconds = 120;
  std::vector<double> rates;
  for (int i = 0; i < runs; ++i) {
    Scratch dir;
    krox::HeadlessOptions options;
    options.dir = dir.path.string();
    options.skipIntro = true;
    krox::LockStep engine(options);
    engine.RunFor(500);  // start-up, into the menu loop
    const auto start = Clock::now();
    engine.RunFor(kMachineSeconds * 1000);
    rates.push_back(kMachineSeconds / Seconds(start));
  }
  Report(kMachineSeconds, rates);
  return 0;
}

int Script(const std::string& file, const fs::path& folder, int runs) {
  std::ifstream in(file);
  const std::string script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (script.empty()) {
    std::fprintf(stderr, "cannot read %s\n", file.c_str());
    return 1;
  }
  std::vector<double> rates;
  double machineSeconds = 0;
  std::string ending;
  for (int i = 0; i < runs; ++i) {
    Scratch dir(folder);
    krox::RunnerOptions options;
    options.machine.dir = dir.path.string();
    options.machine.skipIntro = true;
    std::istringstream lines(script);
    std::ostringstream out, err;
    uint64_t endUs = 0;
    const auto start = Clock::now();
    const int code = krox::RunScript(options, lines, out, err, &endUs);
    const double real = Seconds(start);
    machineSeconds = endUs / 1e6;
    if (i == 0) {
      ending = out.str() + err.str();
      if (code != 0) {
        std::fprintf(stderr, "the script ended with %d: %s", code, ending.c_str());
        return 1;
      }
    }
    rates.push_back(machineSeconds / real);
  }
  std::printf("%s", ending.c_str());
  Report(machineSeconds, rates);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == "idle")
    return Idle(args.size() > 1 ? std::max(1, std::atoi(args[1].c_str())) : 7);
  if (args.size() >= 3 && args[0] == "script")
    return Script(args[1], args[2], args.size() > 3 ? std::max(1, std::atoi(args[3].c_str())) : 7);
  std::fprintf(stderr, "usage: bench-headless_speed idle [RUNS] | script FILE FOLDER [RUNS]\n");
  return 64;
}
