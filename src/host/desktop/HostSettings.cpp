// SPDX-License-Identifier: GPL-2.0-or-later
// Reading and writing krox.ini.
#include "host/desktop/HostSettings.h"

#include <sys/stat.h>

#include <charconv>
#include <filesystem>
#include <sstream>

#include "host/HostFiles.h"

namespace krox::desktop {

namespace {

// A settings file is a few hundred bytes; anything much larger is not ours.
constexpr size_t kMaxFileBytes = 64 * 1024;
// A place may be negative, for a screen left of or above the main one; a size may not.
constexpr int kMaxCoordinate = 1 << 20, kMaxSide = 16384;

// Dropping "\r" lets files with CRLF line ends load, as getline leaves it on the line. For "  a b
// " the first kept index is 2 and the last 4, so 4 + 1 - 2 = 3 characters remain: "a b".
std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(" \t\r") + 1 - a);
}

// The whole string must be one decimal number: "12px" stops short of the end, "+5" is refused by
// from_chars, and a number too large for int comes back as an error.
std::optional<int> Number(const std::string& s, int lo, int hi) {
  int n = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size() || n < lo || n > hi)
    return std::nullopt;
  return n;
}

// Sets the field `key` of `section` from `value`; false when the value is wrong.
bool Apply(HostSettings& s, const std::string& section, const std::string& key,
           const std::string& value) {
  // `set` runs only for a number in range, so a wrong value leaves the field untouched and makes
  // Apply return false.
  auto number = [&](int lo, int hi, auto set) {
    const auto n = Number(value, lo, hi);
    if (n) set(*n);
    return n.has_value();
  };
  if (section == "window") {
    if (key == "width") return number(1, kMaxSide, [&](int n) { s.width = n; });
    if (key == "height") return number(1, kMaxSide, [&](int n) { s.height = n; });
    if (key == "x") return number(-kMaxCoordinate, kMaxCoordinate, [&](int n) { s.x = n; });
    if (key == "y") return number(-kMaxCoordinate, kMaxCoordinate, [&](int n) { s.y = n; });
    if (key == "fullscreen") return number(0, 1, [&](int n) { s.fullscreen = n; });
    if (key == "scale") {
      // Other words are refused here, so the line below has only two cases to tell apart.
      if (value != "sharp" && value != "nearest") return false;
      s.scale = value == "sharp" ? ScaleMode::Sharp : ScaleMode::Nearest;
      return true;
    }
  } else if (section == "sound") {
    if (key == "volume") return number(0, 100, [&](int n) { s.volume = n; });
    if (key == "muted") return number(0, 1, [&](int n) { s.muted = n; });
  } else if (section == "game") {
    if (key == "language") {
      s.language = LanguageByName(value);
      return s.language.has_value();
    }
    if (key == "start-screen") return number(0, 1, [&](int n) { s.startScreen = n; });
  }
  return true;  // another version's key
}

}  // namespace

// Stops at the first wrong line and hands back none of the settings read so far. When a key comes
// twice, the later line wins.
std::optional<HostSettings> ParseHostSettings(const std::string& text, std::string& error) {
  HostSettings s;
  std::istringstream in(text);
  std::string raw, section;
  for (int lineNo = 1; std::getline(in, raw); ++lineNo) {
    const std::string line = Trim(raw);
    // Comments take a whole line: "volume=50 # loud" has the value "50 # loud", which is no number
    // and breaks the file.
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    // A lone "[" fails the second test, so a header has at least two characters and size() - 2
    // cannot wrap around.
    if (line.front() == '[' && line.back() == ']') {
      section = Trim(line.substr(1, line.size() - 2));
      continue;
    }
    const size_t eq = line.find('=');
    const std::string key = eq == std::string::npos ? "" : Trim(line.substr(0, eq));
    // A line without "=" has an empty key and stops at the first test, before `eq + 1` is worked
    // out from npos.
    if (key.empty() || !Apply(s, section, key, Trim(line.substr(eq + 1)))) {
      error = "line " + std::to_string(lineNo) + " is not a setting: " + line.substr(0, 60);
      return std::nullopt;
    }
  }
  // Half a size is no size.
  if ((s.width == 0) != (s.height == 0) || s.x.has_value() != s.y.has_value()) {
    // A size read from the file is at least 1, so 0 here means that its line was absent.
    error = "the window's size or place is incomplete";
    return std::nullopt;
  }
  return s;
}

// Has to write what ParseHostSettings accepts: width and height, and x and y, appear in pairs or
// not at all, and an unset language is left out so that it loads as unset again.
std::string FormatHostSettings(const HostSettings& s) {
  std::ostringstream out;
  out << "# Krox: the window's settings, written when the game ends.\n[window]\n";
  if (s.width > 0 && s.height > 0) out << "width=" << s.width << "\nheight=" << s.height << "\n";
  if (s.x && s.y) out << "x=" << *s.x << "\ny=" << *s.y << "\n";
  out << "fullscreen=" << (s.fullscreen ? 1 : 0) << "\n";
  out << "scale=" << (s.scale == ScaleMode::Sharp ? "sharp" : "nearest") << "\n";
  out << "[sound]\nvolume=" << s.volume << "\nmuted=" << (s.muted ? 1 : 0) << "\n";
  out << "[game]\n";
  if (s.language) out << "language=" << (*s.language == Language::English ? "en" : "de") << "\n";
  out << "start-screen=" << (s.startScreen ? 1 : 0) << "\n";
  return out.str();
}

HostSettings LoadHostSettings(const std::string& path, SettingsFileState& state,
                              std::string& problem) {
  problem.clear();
  // The state is a first finding from stat, which the read below may correct.
  state = SettingsFileState::Missing;
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0) {
    // The owner's write bit is the player's "keep this file as it is", also for root.
    state = S_ISREG(status.st_mode) && (status.st_mode & S_IWUSR) ? SettingsFileState::Writable
                                                                  : SettingsFileState::Kept;
  }
  hostfiles::ReadProblem read;
  std::optional<std::string> text = hostfiles::ReadPlainFile(path, kMaxFileBytes, read);
  if (!text) {
    if (read.kind == hostfiles::ReadProblem::Kind::Missing) {
      // The file may have gone between the stat and the read, so the state is set again.
      state = SettingsFileState::Missing;
      return {};
    }
    // What the program cannot read is not its to replace.
    state = SettingsFileState::Kept;
    problem = "it " + read.Text();
    return {};
  }
  // From here on the state stays as stat found it: a file that is too large, binary or broken
  // yields the defaults but remains Writable if its owner may write it.
  if (text->size() > kMaxFileBytes) {
    problem = "it is far too large for a settings file";
    return {};
  }
  // A byte-order mark that some editors put first.
  if (text->rfind("\xEF\xBB\xBF", 0) == 0) text->erase(0, 3);
  if (text->find('\0') != std::string::npos) {
    problem = "it is not a text file";
    return {};
  }
  std::string error;
  if (auto s = ParseHostSettings(*text, error)) return *s;
  problem = error;
  return {};
}

bool SaveHostSettings(const std::string& path, const HostSettings& settings, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path target(path);
  // A bare file name has no folder to make. `ec` is not looked at: the write that follows needs
  // the folder, and its result is what the caller gets.
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  // The mode includes the owner's write bit, which LoadHostSettings needs to see to call the file
  // Writable.
  return hostfiles::ReplaceFileWhole(path, FormatHostSettings(settings), 0644, error);
}

}  // namespace krox::desktop
