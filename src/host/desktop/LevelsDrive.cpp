// SPDX-License-Identifier: GPL-2.0-or-later
// The private copy of a level file given with --levels.
#include "host/desktop/LevelsDrive.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace krox::desktop {

namespace {
// Checks a level file and copies the part in use into a fresh temporary folder, which the
// destructor removes. Prepare reads a bounded number of bytes, takes the first as the level count,
// and creates the folder only once that many records are present. folder_ links the two: it stays
// empty until mkdtemp succeeds, and the destructor does nothing while it is empty.
constexpr size_t kRecordBytes = 10;
constexpr int kGameLevels = 99;  // the set the game holds
// One count byte plus 255 records, the most a byte can announce: 2551 bytes.
constexpr size_t kMaxFileBytes = 1 + 255 * kRecordBytes;
}  // namespace

LevelsDrive::~LevelsDrive() {
  if (folder_.empty()) return;
  std::remove((folder_ + "/LEVELS.XRL").c_str());
  rmdir(folder_.c_str());
}

bool LevelsDrive::Prepare(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "--levels: cannot read " + path + ": " + std::strerror(errno);
    return false;
  }
  std::vector<char> bytes;
  bytes.reserve(kMaxFileBytes + 1);
  std::istreambuf_iterator<char> it(in), end;
  // Stops at 2552 bytes, so an endless input cannot fill the memory.
  for (; it != end && bytes.size() <= kMaxFileBytes; ++it) bytes.push_back(*it);
  if (in.bad()) {
    error = "--levels: cannot read " + path;
    return false;
  }
  if (bytes.empty()) {
    error = "--levels: " + path + " is empty, not a level file";
    return false;
  }
  // Unsigned, since 200 would turn negative where char is signed and pass the limit.
  const int count = static_cast<unsigned char>(bytes[0]);
  if (count > kGameLevels) {
    error = "--levels: " + path + " announces " + std::to_string(count) +
            " levels; the game plays at most 99 from one file";
    return false;
  }
  // 3 levels need 31 bytes; 0 levels pass with the count byte alone.
  const size_t needed = 1 + kRecordBytes * static_cast<size_t>(count);
  if (bytes.size() < needed) {
    error = "--levels: " + path + " ends after " + std::to_string(bytes.size()) +
            " bytes, before its " + std::to_string(count) + " levels (" + std::to_string(needed) +
            " bytes)";
    return false;
  }
  bytes.resize(needed);  // what follows the last level is never read

  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp == '/' ? tmp : "/tmp") + "/krox-levels-XXXXXX";
  if (!mkdtemp(pattern.data())) {
    error =
        "--levels: cannot make a folder for the level file: " + std::string(std::strerror(errno));
    return false;
  }
  // Set before the copy, so the destructor also clears up after a failed write.
  folder_ = pattern;
  std::ofstream out(folder_ + "/LEVELS.XRL", std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes, so the test below also catches late write errors.
  out.close();
  if (!out) {
    error = "--levels: cannot copy the level file into " + folder_;
    return false;
  }
  return true;
}

}  // namespace krox::desktop
