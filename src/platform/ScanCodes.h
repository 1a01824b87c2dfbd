// SPDX-License-Identifier: GPL-2.0-or-later
// Scan codes of the PC keyboard (US layout) and the BIOS key words they make.
// The hosts translate their keys into these; the game compares the bytes.
#pragma once
#include <cstdint>
#include <optional>

namespace krox {

// One BIOS key word: the character (0 for an extended key) and the scan code.
struct KeyStroke {
  uint8_t ascii = 0;
  uint8_t scan = 0;
  bool operator==(const KeyStroke&) const = default;
};

namespace scan {
inline constexpr uint8_t kEsc = 1, kBackspace = 14, kTab = 15, kEnter = 28, kSpace = 57;
inline constexpr uint8_t kF1 = 59, kF10 = 68, kF11 = 133, kF12 = 134;
inline constexpr uint8_t kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kCenter = 76, kRight = 77,
                         kEnd = 79, kDown = 80, kPgDn = 81, kIns = 82, kDel = 83;
}  // namespace scan

// Scan code of the key that carries letter 'A'..'Z' (either case); 0 for others.
constexpr uint8_t LetterScanCode(char letter) {
  constexpr uint8_t kTable[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                  49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  return (letter >= 'A' && letter <= 'Z') ? kTable[letter - 'A'] : 0;
}

// Scan code of the main-row key that types this ASCII character (US layout), 0 when
// none is known. Only letters, digits and the common punctuation are listed.
constexpr uint8_t CharScanCode(uint8_t c) {
  if (const uint8_t s = LetterScanCode(static_cast<char>(c))) return s;
  if (c >= '1' && c <= '9') return static_cast<uint8_t>(2 + (c - '1'));
  // The keys that share a scan code stand on one line.
  // clang-format off
  switch (c) {
    case '0': case ')': return 11;
    case '!': return 2; case '@': return 3; case '#': return 4; case '$': return 5;
    case '%': return 6; case '^': return 7; case '&': return 8; case '*': return 9;
    case '(': return 10;
    case '-': case '_': return 12;
    case '=': case '+': return 13;
    case '[': case '{': return 26;
    case ']': case '}': return 27;
    case ';': case ':': return 39;
    case '\'': case '"': return 40;
    case '`': case '~': return 41;
    case '\\': case '|': return 43;
    case ',': case '<': return 51;
    case '.': case '>': return 52;
    case '/': case '?': return 53;
    case ' ': return scan::kSpace;
    case 13: return scan::kEnter;
    case 27: return scan::kEsc;
    case 8: return scan::kBackspace;
    case 9: return scan::kTab;
    default: return 0;
  }
  // clang-format on
}

// The word a typed character makes.
constexpr KeyStroke CharKey(uint8_t c) { return {c, CharScanCode(c)}; }
// An extended key: character 0 and its scan code.
constexpr KeyStroke ExtendedKey(uint8_t scanCode) { return {0, scanCode}; }
// Alt+letter: 0 and the letter key's scan code.
constexpr KeyStroke AltKey(char letter) { return {0, LetterScanCode(letter)}; }
// Ctrl+letter: the control code 1-26 and the letter key's scan code.
constexpr KeyStroke CtrlKey(char letter) {
  const char up = (letter >= 'a' && letter <= 'z') ? static_cast<char>(letter - 'a' + 'A') : letter;
  return {static_cast<uint8_t>(up - 'A' + 1), LetterScanCode(up)};
}
// Function key F1..F12.
constexpr KeyStroke FunctionKey(int n) {
  return ExtendedKey(n <= 10 ? static_cast<uint8_t>(scan::kF1 + n - 1)
                             : static_cast<uint8_t>(scan::kF11 + n - 11));
}

}  // namespace krox
