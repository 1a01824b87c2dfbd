// SPDX-License-Identifier: GPL-2.0-or-later
// The portrait info record of the start screen's ".XRI" files, and the byte-wise
// transform that keeps its texts from being read (or edited) with a plain editor.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace krox {

// Portrait info record, 218 bytes, the same in memory and in the file (a file of
// such records; only the first is read):
//   0        not used (any value; krox-portrait writes 0)
//   1..31    name:              length byte n (0-30), then 30 character bytes
//   32..62   day of birth:      string[30], laid out the same way
//   63..93   skill line 1 ("Master of:")
//   94..124  skill line 2
//   125..155 skill line 3
//   156..186 skill line 4
//   187..217 skill line 5
// The length bytes are stored plain. The first n character bytes of each text are
// stored scrambled (see below); the bytes after them are not looked at (written 0).
//
// Scrambling: a stored byte s gives the character s div 2 + 32. A character c is
// stored as 2 (c - 32) + 1, so only the characters 32-159 can be stored: printable
// ASCII and the code page 437 letters 128-159 (the umlauts among them). Any stored
// byte gives a character of that range.
inline constexpr int kPortraitRecordSize = 218;
inline constexpr int kPortraitTextCount = 7;  // name, day of birth, five skill lines
inline constexpr int kPortraitTextLength = 30;
inline constexpr int kPortraitSkillLines = 5;
inline constexpr int kScrambleDivisor = 2;
inline constexpr uint8_t kScrambleOffset = 32;
inline constexpr uint8_t kFirstStorableChar = kScrambleOffset;
inline constexpr uint8_t kLastStorableChar = kScrambleOffset + 255 / kScrambleDivisor;  // 159

inline constexpr uint8_t Unscramble(uint8_t stored) {
  return static_cast<uint8_t>(stored / kScrambleDivisor + kScrambleOffset);
}
inline constexpr bool Storable(uint8_t c) {
  return c >= kFirstStorableChar && c <= kLastStorableChar;
}
// Only for storable characters.
inline constexpr uint8_t Scramble(uint8_t c) {
  return static_cast<uint8_t>((c - kScrambleOffset) * kScrambleDivisor + 1);
}
static_assert(Unscramble(Scramble(kFirstStorableChar)) == kFirstStorableChar);
static_assert(Unscramble(Scramble(kLastStorableChar)) == kLastStorableChar);

struct PortraitInfo {
  std::string name;
  std::string dayOfBirth;
  std::array<std::string, kPortraitSkillLines> skills;

  // The seven texts in record order.
  std::array<std::string*, kPortraitTextCount> Texts() {
    return {&name, &dayOfBirth, &skills[0], &skills[1], &skills[2], &skills[3], &skills[4]};
  }
  std::array<const std::string*, kPortraitTextCount> Texts() const {
    return {&name, &dayOfBirth, &skills[0], &skills[1], &skills[2], &skills[3], &skills[4]};
  }
};

// The texts of a record, unscrambled. A length byte above 30 counts as 30, so that a
// damaged file cannot make a text longer than its field.
inline PortraitInfo DecodePortraitInfo(std::span<const uint8_t, kPortraitRecordSize> record) {
  PortraitInfo info;
  int at = 1;
  for (std::string* text : info.Texts()) {
    const int length = record[at] > kPortraitTextLength ? kPortraitTextLength : record[at];
    for (int i = 0; i < length; ++i)
      text->push_back(static_cast<char>(Unscramble(record[at + 1 + i])));
    at += 1 + kPortraitTextLength;
  }
  return info;
}

// The record of the texts, scrambled; every text must be at most 30 characters of
// the storable range (the caller checks; others are cut or stored as blanks).
inline std::array<uint8_t, kPortraitRecordSize> EncodePortraitInfo(const PortraitInfo& info) {
  std::array<uint8_t, kPortraitRecordSize> record{};
  int at = 1;
  for (const std::string* text : info.Texts()) {
    const size_t length = text->size() > kPortraitTextLength ? kPortraitTextLength : text->size();
    record[at] = static_cast<uint8_t>(length);
    for (size_t i = 0; i < length; ++i) {
      const auto c = static_cast<uint8_t>((*text)[i]);
      record[at + 1 + i] = Scramble(Storable(c) ? c : ' ');
    }
    at += 1 + kPortraitTextLength;
  }
  return record;
}

}  // namespace krox
