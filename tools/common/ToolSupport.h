// SPDX-License-Identifier: GPL-2.0-or-later
// What the tools share for their input files and their end: a file read whole but
// never beyond what its format can hold, and a main that ends with a message and an
// exit code instead of an uncaught exception.
#pragma once
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <exception>
#include <fstream>
#include <iostream>
#include <new>
#include <string>
#include <vector>

namespace krox::tools {

// Exit codes of the BSD sysexits: a file too large for its format is bad data; an
// exception nobody expected is an internal error.
inline constexpr int kExitDataError = 65, kExitSoftware = 70;

enum class ReadStatus { Ok, Failed, TooLarge };

// Reads `path` into `bytes`: at most `limit` bytes, the one byte more that tells a
// longer file being read too, so that neither a huge file nor an endless device
// (/dev/zero) is read further. `error` says why when the status is not Ok.
inline ReadStatus ReadBounded(const std::string& path, uint64_t limit, const std::string& what,
                              std::vector<uint8_t>& bytes, std::string& error) {
  bytes.clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open it: " + std::string(std::strerror(errno));
    return ReadStatus::Failed;
  }
  char buffer[64 * 1024];
  while (bytes.size() <= limit) {
    const uint64_t want = std::min<uint64_t>(sizeof buffer, limit + 1 - bytes.size());
    in.read(buffer, static_cast<std::streamsize>(want));
    bytes.insert(bytes.end(), buffer, buffer + in.gcount());
    if (!in) break;
  }
  if (in.bad()) {
    error = "cannot read it";
    return ReadStatus::Failed;
  }
  if (bytes.size() > limit) {
    bytes.clear();
    error = "larger than the " + std::to_string(limit) + " bytes " + what + " can hold";
    return ReadStatus::TooLarge;
  }
  return ReadStatus::Ok;
}

// Runs a tool's body; an exception that escapes it is told on standard error and
// ends the tool with an exit code, never with an abort.
template <typename Body>
int RunGuarded(const char* tool, Body&& body) {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    std::cerr << tool << ": out of memory\n";
  } catch (const std::exception& e) {
    std::cerr << tool << ": " << e.what() << "\n";
  } catch (...) {
    std::cerr << tool << ": unexpected failure\n";
  }
  return kExitSoftware;
}

}  // namespace krox::tools
