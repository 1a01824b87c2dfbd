// SPDX-License-Identifier: GPL-2.0-or-later
// krox-portrait IN OUT: a portrait info text source (.txt) to the start screen's
// record file (.XRI), or such a file back to text, chosen by the names' extensions.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "../common/ToolSupport.h"
#include "PortraitText.h"

namespace {

constexpr const char* kUsage =
    "usage: krox-portrait IN OUT\n"
    "  IN.txt -> OUT.XRI   a portrait info source to the start screen's record\n"
    "  IN.XRI -> OUT.txt   a record back to its source\n";

std::string Extension(const std::string& path) {
  const auto slash = path.find_last_of('/');
  const auto dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ext = path.substr(dot + 1);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return ext;
}

int Fail(const std::string& file, const std::string& why, int code = 1) {
  std::cerr << "krox-portrait: " << file << ": " << why << "\n";
  return code;
}

// The most a portrait text is read to: a few lines of short texts, with room for
// comments.
constexpr uint64_t kMaxPortraitTextBytes = 64 * 1024;

// Reads `path`, at most `limit` bytes: 0, or the exit code (1 the host refused, 65 a
// longer file) with a message in `error`.
int ReadAll(const std::string& path, uint64_t limit, const std::string& what,
            std::vector<uint8_t>& bytes, std::string& error) {
  switch (krox::tools::ReadBounded(path, limit, what, bytes, error)) {
    case krox::tools::ReadStatus::Ok: return 0;
    case krox::tools::ReadStatus::Failed: return 1;
    case krox::tools::ReadStatus::TooLarge: return krox::tools::kExitDataError;
  }
  return 1;
}

// The first portrait record of `path` (fewer bytes when the file is shorter).
bool ReadRecord(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = std::string("cannot open it: ") + std::strerror(errno);
    return false;
  }
  bytes.assign(krox::kPortraitRecordSize, 0);
  in.read(reinterpret_cast<char*>(bytes.data()), krox::kPortraitRecordSize);
  if (in.bad()) {
    error = "cannot read it";
    return false;
  }
  bytes.resize(static_cast<size_t>(in.gcount()));
  return true;
}

bool WriteAll(const std::string& path, const void* data, size_t size, std::string& error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (out) out.close();
  if (!out) {
    error = std::string("cannot write it: ") + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace

int Convert(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << kUsage;
    return 1;
  }
  const std::string in = argv[1], out = argv[2];
  const std::string from = Extension(in), to = Extension(out);
  std::vector<uint8_t> bytes;
  std::string error;
  krox::PortraitInfo info;
  if (from == "txt" && to == "xri") {
    if (const int code = ReadAll(in, kMaxPortraitTextBytes, "a portrait text", bytes, error)) {
      return Fail(in, error, code);
    }
    const std::string text(bytes.begin(), bytes.end());
    if (!krox::portrait::ParsePortraitText(text, info, error)) return Fail(in, error);
    const auto record = krox::EncodePortraitInfo(info);
    if (!WriteAll(out, record.data(), record.size(), error)) return Fail(out, error);
    return 0;
  }
  if (from == "xri" && to == "txt") {
    // As the game reads it: the first record, whatever follows.
    if (!ReadRecord(in, bytes, error)) return Fail(in, error);
    if (!krox::portrait::ReadPortraitRecord(bytes, info, error)) return Fail(in, error);
    const std::string text = krox::portrait::FormatPortraitText(info);
    if (!WriteAll(out, text.data(), text.size(), error)) return Fail(out, error);
    return 0;
  }
  std::cerr << "krox-portrait: cannot convert ." << from << " to ." << to << "\n" << kUsage;
  return 1;
}

int main(int argc, char** argv) {
  return krox::tools::RunGuarded("krox-portrait", [&] { return Convert(argc, argv); });
}
