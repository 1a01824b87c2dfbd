// SPDX-License-Identifier: GPL-2.0-or-later
// The line between the game and the host: only the platform and the hosts may reach
// the host system (windowing, files, clocks, threads, POSIX).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace {

// The header an #include line names, or nothing.
std::string_view IncludedHeader(std::string_view line) {
  const auto hash = line.find_first_not_of(" \t");
  if (hash == std::string_view::npos || line[hash] != '#') return {};
  const auto word = line.find_first_not_of(" \t", hash + 1);
  if (word == std::string_view::npos || line.substr(word, 7) != "include") return {};
  const auto open = line.find_first_of("<\"", word + 7);
  const auto close = open == std::string_view::npos ? open : line.find_first_of(">\"", open + 1);
  if (close == std::string_view::npos) return {};
  return line.substr(open + 1, close - open - 1);
}

bool ReachesTheHost(std::string_view header) {
  for (std::string_view h : {"filesystem", "chrono", "thread", "unistd.h", "fstream", "cstdio",
                             "stdio.h", "ctime", "time.h", "fcntl.h", "dirent.h"}) {
    if (header == h) return true;
  }
  return header.substr(0, 3) == "SDL" || header.substr(0, 4) == "sys/";
}

TEST(Boundary, GameCodeIncludesNoHostHeaders) {
  const std::filesystem::path src = std::filesystem::path(KROX_SOURCE_DIR) / "src";
  int files = 0;
  for (const char* folder : {"game", "gui", "commands", "pictures", "sound"}) {
    if (!std::filesystem::exists(src / folder)) continue;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(src / folder)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path());
      std::string line;
      for (int n = 1; std::getline(in, line); ++n) {
        EXPECT_FALSE(ReachesTheHost(IncludedHeader(line)))
            << entry.path().string() << ":" << n << ": " << line;
      }
      ++files;
    }
  }
  EXPECT_GT(files, 10);  // the scan found the game's sources
}

}  // namespace
