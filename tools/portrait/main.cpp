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
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext;
}

int Fail(const std::string& file, const std::string& why) {
  std::cerr << "krox-portrait: " << file << ": " << why << "\n";
  return 1;
}

bool ReadAll(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = std::string("cannot open it: ") + std::strerror(errno);
    return false;
  }
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    error = "cannot read it";
    return false;
  }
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

int main(int argc, char** argv) {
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
    if (!ReadAll(in, bytes, error)) return Fail(in, error);
    const std::string text(bytes.begin(), bytes.end());
    if (!krox::portrait::ParsePortraitText(text, info, error)) return Fail(in, error);
    const auto record = krox::EncodePortraitInfo(info);
    if (!WriteAll(out, record.data(), record.size(), error)) return Fail(out, error);
    return 0;
  }
  if (from == "xri" && to == "txt") {
    if (!ReadAll(in, bytes, error)) return Fail(in, error);
    if (!krox::portrait::ReadPortraitRecord(bytes, info, error)) return Fail(in, error);
    const std::string text = krox::portrait::FormatPortraitText(info);
    if (!WriteAll(out, text.data(), text.size(), error)) return Fail(out, error);
    return 0;
  }
  std::cerr << "krox-portrait: cannot convert ." << from << " to ." << to << "\n" << kUsage;
  return 1;
}
