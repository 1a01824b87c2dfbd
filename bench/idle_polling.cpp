// How many machine seconds of the menu loop's idle polling (twinkling stars) the
// headless host runs per real second. Goal: over 1000.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "host/headless/LockStep.h"

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const uint64_t machineSeconds = 120;
  const auto dir = std::filesystem::temp_directory_path() / "krox-bench-idle";
  std::filesystem::create_directories(dir);
  std::vector<double> rates;
  for (int i = 0; i < runs; ++i) {
    krox::HeadlessOptions options;
    options.dir = dir.string();
    options.skipIntro = true;  // an empty folder: no start-screen pictures
    krox::LockStep engine(options);
    engine.RunFor(500);  // start-up, into the menu loop
    const auto start = std::chrono::steady_clock::now();
    engine.RunFor(machineSeconds * 1000);
    const double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rates.push_back(static_cast<double>(machineSeconds) / real);
  }
  std::sort(rates.begin(), rates.end());
  std::printf("idle menu loop: machine seconds per real second over %d runs of %llu s:\n", runs,
              static_cast<unsigned long long>(machineSeconds));
  std::printf("  min %.0f  median %.0f  max %.0f  (goal: over 1000)\n", rates.front(),
              rates[rates.size() / 2], rates.back());
  std::filesystem::remove_all(dir);
  return 0;
}
