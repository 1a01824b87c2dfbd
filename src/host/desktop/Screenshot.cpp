// SPDX-License-Identifier: GPL-2.0-or-later
// Finding the pictures folder and naming screenshots.
#include "host/desktop/Screenshot.h"

#include <cstdio>
#include <filesystem>
#include <sstream>

#include "host/HostFiles.h"

namespace krox::desktop {

namespace {

namespace fs = std::filesystem;

// Only absolute paths pass, so the answer never hangs on the working directory. With the error
// code overload a missing or unreadable path counts as no folder instead of throwing.
bool IsFolder(const std::string& path) {
  std::error_code ec;
  return !path.empty() && path[0] == '/' && fs::is_directory(path, ec);
}

// The XDG_PICTURES_DIR="..." line of user-dirs.dirs, with $HOME expanded.
std::string FromUserDirs(const DesktopOptions& options) {
  const std::string config = !options.configHome.empty() ? options.configHome
                             : !options.home.empty()     ? options.home + "/.config"
                                                         : "";
  if (config.empty()) return {};
  // A few hundred bytes; read only when it is a plain file (a pipe there would wait).
  const std::string path = config + "/user-dirs.dirs";
  hostfiles::ReadProblem problem;
  const std::optional<std::string> text = hostfiles::ReadPlainFile(path, 64 * 1024, problem);
  if (!text) {
    if (problem.kind != hostfiles::ReadProblem::Kind::Missing)
      std::fprintf(stderr, "krox: %s %s; passed over\n", path.c_str(), problem.Text().c_str());
    return {};
  }
  std::istringstream in(*text);
  std::string line;
  const std::string key = "XDG_PICTURES_DIR=\"";
  while (std::getline(in, line)) {
    if (line.rfind(key, 0) != 0 || line.size() < key.size() + 1 || line.back() != '"') continue;
    std::string value = line.substr(key.size(), line.size() - key.size() - 1);
    if (value.rfind("$HOME", 0) == 0) {
      if (options.home.empty()) return {};
      value = options.home + value.substr(5);
    }
    return value;
  }
  return {};
}

}  // namespace

std::string ShotFolder(const DesktopOptions& options, const std::string& playFolder) {
  if (IsFolder(options.picturesDir)) return options.picturesDir;
  if (const std::string dir = FromUserDirs(options); IsFolder(dir)) return dir;
  return playFolder;
}

std::string ShotName(const std::tm& t, int nth) {
  char name[64];
  std::snprintf(name, sizeof name, "krox-%04d%02d%02d-%02d%02d%02d", t.tm_year + 1900, t.tm_mon + 1,
                t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
  std::string s = name;
  if (nth > 1) {
    s += '-';  // not "-" + ...: gcc 12 takes that for an overlapping copy at -O3
    s += std::to_string(nth);
  }
  return s + ".png";
}

}  // namespace krox::desktop
