// The line between the game and the host: only the platform and the hosts may reach
// the host system (windowing, files, clocks, threads, POSIX).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace {

TEST(Boundary, GameCodeIncludesNoHostHeaders) {
  const std::regex forbidden(
      R"(#\s*include\s*[<"](SDL[^>"]*|filesystem|chrono|thread|unistd\.h|sys/[^>"]*|fstream|cstdio|stdio\.h|ctime|time\.h|fcntl\.h|dirent\.h)[>"])");
  const std::filesystem::path src = std::filesystem::path(KROX_SOURCE_DIR) / "src";
  int files = 0;
  for (const char* folder : {"game", "gui", "commands", "pictures", "sound"}) {
    if (!std::filesystem::exists(src / folder)) continue;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(src / folder)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path());
      std::string line;
      for (int n = 1; std::getline(in, line); ++n) {
        EXPECT_FALSE(std::regex_search(line, forbidden)) << entry.path().string() << ":" << n << ": " << line;
      }
      ++files;
    }
  }
  EXPECT_GT(files, 10);  // the scan found the game's sources
}

}  // namespace
