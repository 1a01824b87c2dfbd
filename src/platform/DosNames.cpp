// SPDX-License-Identifier: GPL-2.0-or-later
// 8.3 names of the emulated DOS: what a name may hold, how typed and host names
// become DOS names, wildcard patterns and packed time stamps.
#include <algorithm>
#include <string_view>

#include "platform/DosHost.h"

namespace krox::dosfs {
namespace {

constexpr size_t kBaseLength = 8, kExtensionLength = 3;

// Characters a DOS name may hold besides letters and digits. Bytes above 127 are
// refused too: they would be code page 437 here and something else on the host.
bool IsNameChar(char c) {
  if (c >= 'a' && c <= 'z') return true;
  if (c >= 'A' && c <= 'Z') return true;
  if (c >= '0' && c <= '9') return true;
  return std::string_view("!#$%&'()-@^_`{}~").find(c) != std::string_view::npos;
}

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string UpperCopy(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(), Upper);
  return result;
}

// Splits at the one dot; false with a second dot.
bool SplitName(std::string_view name, std::string_view& base, std::string_view& extension) {
  const size_t dot = name.find('.');
  if (dot == std::string_view::npos) {
    base = name;
    extension = {};
    return true;
  }
  if (name.find('.', dot + 1) != std::string_view::npos) return false;
  base = name.substr(0, dot);
  extension = name.substr(dot + 1);
  return true;
}

bool AllNameChars(std::string_view text) {
  return std::all_of(text.begin(), text.end(), IsNameChar);
}

// One part of a pattern padded to `width`: "*" fills the rest with "?", and what
// follows a "*" in the same part counts for nothing, as in DOS.
bool PatternPart(std::string_view part, size_t width, std::string& out) {
  std::string result;
  for (char c : part) {
    if (result.size() == width) break;
    if (c == '*') {
      result.resize(width, '?');
      break;
    }
    if (c != '?' && !IsNameChar(c)) return false;
    result += Upper(c);
  }
  result.resize(width, ' ');
  out += result;
  return true;
}

// A DOS name in the 11-character form of a directory entry.
std::string NameToFcb(std::string_view dosName) {
  if (dosName == "." || dosName == "..") {
    std::string result(dosName);
    result.resize(kBaseLength + kExtensionLength, ' ');
    return result;
  }
  std::string_view base, extension;
  SplitName(dosName, base, extension);
  std::string result(base.substr(0, kBaseLength));
  result.resize(kBaseLength, ' ');
  result += extension.substr(0, kExtensionLength);
  result.resize(kBaseLength + kExtensionLength, ' ');
  return result;
}

}  // namespace

std::optional<std::string> NormalizeName(std::string_view typed) {
  std::string_view base, extension;
  if (!SplitName(typed, base, extension)) return std::nullopt;
  if (base.empty() || !AllNameChars(base) || !AllNameChars(extension)) return std::nullopt;
  std::string result = UpperCopy(base.substr(0, kBaseLength));
  if (!extension.empty()) {
    result += '.';
    result += UpperCopy(extension.substr(0, kExtensionLength));
  }
  return result;
}

std::optional<std::string> HostNameToDos(std::string_view hostName) {
  std::string_view base, extension;
  if (!SplitName(hostName, base, extension)) return std::nullopt;
  const bool hasDot = base.size() != hostName.size();
  if (base.empty() || base.size() > kBaseLength || extension.size() > kExtensionLength) {
    return std::nullopt;
  }
  if (hasDot && extension.empty()) return std::nullopt;
  if (!AllNameChars(base) || !AllNameChars(extension)) return std::nullopt;
  return UpperCopy(hostName);
}

std::optional<std::string> PatternToFcb(std::string_view pattern) {
  // "." and ".." name the entries of a subdirectory literally.
  if (pattern == "." || pattern == "..") return NameToFcb(pattern);
  std::string_view base, extension;
  if (!SplitName(pattern, base, extension)) return std::nullopt;
  std::string result;
  if (!PatternPart(base, kBaseLength, result)) return std::nullopt;
  if (!PatternPart(extension, kExtensionLength, result)) return std::nullopt;
  return result;
}

bool MatchesFcb(std::string_view dosName, std::string_view fcbPattern) {
  const std::string name = NameToFcb(dosName);
  if (fcbPattern.size() != name.size()) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    if (fcbPattern[i] != '?' && fcbPattern[i] != name[i]) return false;
  }
  return true;
}

uint32_t PackTime(std::time_t time) {
  std::tm local{};
  if (localtime_r(&time, &local) == nullptr) return (1u << 5 | 1u) << 16;
  if (local.tm_year < 80) return (1u << 5 | 1u) << 16;  // 1 January 1980, 0:00
  if (local.tm_year > 207) {                            // 31 December 2107, 23:59:58
    return (127u << 9 | 12u << 5 | 31u) << 16 | (23u << 11 | 59u << 5 | 29u);
  }
  const uint32_t date = static_cast<uint32_t>(local.tm_year - 80) << 9 |
                        static_cast<uint32_t>(local.tm_mon + 1) << 5 |
                        static_cast<uint32_t>(local.tm_mday);
  const uint32_t clock = static_cast<uint32_t>(local.tm_hour) << 11 |
                         static_cast<uint32_t>(local.tm_min) << 5 |
                         static_cast<uint32_t>(std::min(local.tm_sec, 59) / 2);
  return date << 16 | clock;
}

}  // namespace krox::dosfs
