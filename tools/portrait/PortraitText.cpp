// SPDX-License-Identifier: GPL-2.0-or-later
// Portrait info sources to records and back.
#include "PortraitText.h"

#include <sstream>

#include "platform/CodePage437.h"

namespace krox::portrait {

namespace {

// Converts between the editable text and the portrait info, with checks in both directions.
// Parsing splits the source into lines, matches each field name against these constants, and
// passes the value through one routine that converts it to code page 437 and tests its characters
// and length. Formatting writes the same names back, so its output has the form the parser reads.
// Record reading checks the size and length bytes before it decodes.
constexpr std::string_view kName = "Name", kDayOfBirth = "Day of Birth", kMasterOf = "Master of";

// Dropping "\r" as well lets sources with CRLF line ends parse like those with plain newlines.
std::string_view Trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

// The text of a field in code page 437, checked against what the record can hold.
bool FieldText(std::string_view utf8, std::string_view field, std::string& out,
               std::string& error) {
  const auto cp437 = Utf8ToCp437(utf8);
  if (!cp437) {
    error = "the " + std::string(field) +
            " holds a character that code page 437 lacks (or is no UTF-8)";
    return false;
  }
  // The cast matters where char is signed: codes from 128 up would otherwise turn negative.
  for (const char c : *cp437) {
    if (!Storable(static_cast<uint8_t>(c))) {
      error = "the " + std::string(field) + " holds '" + Cp437ToUtf8(std::string(1, c)) +
              "', which a portrait record cannot store (only blank to code 159)";
      return false;
    }
  }
  // Counted after the conversion, where each character is one byte: an umlaut counts once, though
  // UTF-8 spends two bytes on it.
  if (cp437->size() > static_cast<size_t>(kPortraitTextLength)) {
    error = "the " + std::string(field) + " has " + std::to_string(cp437->size()) +
            " characters; a portrait text holds at most " + std::to_string(kPortraitTextLength);
    return false;
  }
  out = *cp437;
  return true;
}

}  // namespace

bool ParsePortraitText(std::string_view text, PortraitInfo& info, std::string& error) {
  // Clears old texts, so missing skill lines come out empty. After a failure info may hold the
  // fields read so far.
  info = {};
  bool haveName = false, haveDay = false;
  int skills = 0;
  int number = 0;
  // The step past the newline ends the loop even without a final one: for "a\nb", at goes 0, 2, 4,
  // and 4 exceeds the size of 3.
  for (size_t at = 0; at <= text.size();) {
    const size_t end = std::min(text.find('\n', at), text.size());
    const std::string_view line = Trim(text.substr(at, end - at));
    at = end + 1;
    ++number;
    if (line.empty() || line[0] == '#') continue;
    auto fail = [&](const std::string& why) {
      error = "line " + std::to_string(number) + ": " + why;
      return false;
    };
    const auto colon = line.find(':');
    if (colon == std::string_view::npos)
      return fail(
          "no field name: write \"Name:\", \"Day of Birth:\" or \"Master of:\" before the text");
    // Only the first colon splits the line, so the text itself may contain more.
    const std::string_view field = Trim(line.substr(0, colon));
    const std::string_view value = Trim(line.substr(colon + 1));
    std::string why;
    if (field == kName) {
      if (haveName) return fail("a second name");
      if (!FieldText(value, "name", info.name, why)) return fail(why);
      haveName = true;
    } else if (field == kDayOfBirth) {
      if (haveDay) return fail("a second day of birth");
      if (!FieldText(value, "day of birth", info.dayOfBirth, why)) return fail(why);
      haveDay = true;
    } else if (field == kMasterOf) {
      // Tested before the index is used, so skills never points past the last slot.
      if (skills == kPortraitSkillLines)
        return fail("a sixth \"Master of\" line; a portrait has five");
      if (!FieldText(value, "\"Master of\" line", info.skills[skills], why)) return fail(why);
      ++skills;
    } else {
      return fail("unknown field \"" + std::string(field) + "\" (Name, Day of Birth or Master of)");
    }
  }
  if (!haveName || !haveDay) {
    error = haveName ? "no \"Day of Birth:\" line" : "no \"Name:\" line";
    return false;
  }
  return true;
}

std::string FormatPortraitText(const PortraitInfo& info) {
  std::ostringstream out;
  out << kName << ": " << Cp437ToUtf8(info.name) << "\n";
  out << kDayOfBirth << ": " << Cp437ToUtf8(info.dayOfBirth) << "\n";
  // Empty skills are written too, which keeps the later ones in their places when the text is
  // parsed again.
  for (const std::string& skill : info.skills)
    out << kMasterOf << ": " << Cp437ToUtf8(skill) << "\n";
  return out.str();
}

bool ReadPortraitRecord(const std::vector<uint8_t>& bytes, PortraitInfo& info, std::string& error) {
  if (bytes.size() < static_cast<size_t>(kPortraitRecordSize)) {
    error = std::to_string(bytes.size()) + " bytes, too short for a portrait record (" +
            std::to_string(kPortraitRecordSize) + " bytes)";
    return false;
  }
  for (int k = 0; k < kPortraitTextCount; ++k) {
    // One byte comes before the texts, and each text takes a length byte plus its full room: with
    // a length of 30 the offsets are 1, 32, 63 and so on.
    const int offset = 1 + k * (1 + kPortraitTextLength);
    if (bytes[offset] > kPortraitTextLength) {
      error = "the length byte at offset " + std::to_string(offset) + " is " +
              std::to_string(bytes[offset]) + "; a portrait text holds at most " +
              std::to_string(kPortraitTextLength);
      return false;
    }
  }
  // The span has a fixed size, so the size check above must come first; bytes after the first
  // record are ignored.
  info = DecodePortraitInfo(
      std::span<const uint8_t, kPortraitRecordSize>(bytes.data(), kPortraitRecordSize));
  return true;
}

}  // namespace krox::portrait
