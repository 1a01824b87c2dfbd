// SPDX-License-Identifier: GPL-2.0-or-later
// The upper half of code page 437 and the UTF-8 decoder.
#include "platform/CodePage437.h"

#include <array>

namespace krox {

namespace {
// Code page 437 bytes 128-255 as Unicode code points.
constexpr std::array<char32_t, 128> kUpperHalf = {
    0xC7,   0xFC,   0xE9,   0xE2,   0xE4,   0xE0,   0xE5,   0xE7,   0xEA,   0xEB,   0xE8,   0xEF,
    0xEE,   0xEC,   0xC4,   0xC5,   0xC9,   0xE6,   0xC6,   0xF4,   0xF6,   0xF2,   0xFB,   0xF9,
    0xFF,   0xD6,   0xDC,   0xA2,   0xA3,   0xA5,   0x20A7, 0x192,  0xE1,   0xED,   0xF3,   0xFA,
    0xF1,   0xD1,   0xAA,   0xBA,   0xBF,   0x2310, 0xAC,   0xBD,   0xBC,   0xA1,   0xAB,   0xBB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x3B1,  0xDF,   0x393,  0x3C0,  0x3A3,  0x3C3,  0xB5,   0x3C4,  0x3A6,  0x398,  0x3A9,  0x3B4,
    0x221E, 0x3C6,  0x3B5,  0x2229, 0x2261, 0xB1,   0x2265, 0x2264, 0x2320, 0x2321, 0xF7,   0x2248,
    0xB0,   0x2219, 0xB7,   0x221A, 0x207F, 0xB2,   0x25A0, 0xA0};

// Decodes UTF-8; malformed sequences are skipped and reported through `malformed`.
std::u32string DecodeUtf8(std::string_view utf8, bool* malformed) {
  std::u32string out;
  for (size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    // The lead byte's top bits give the sequence length; 0 marks a byte that cannot start one,
    // such as a stray continuation byte.
    const size_t len = b < 0x80             ? 1
                       : (b & 0xE0) == 0xC0 ? 2
                       : (b & 0xF0) == 0xE0 ? 3
                       : (b & 0xF8) == 0xF0 ? 4
                                            : 0;
    // The length is checked against the input first, so the loop below never reads past its end.
    bool valid = len != 0 && i + len <= utf8.size();
    char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    for (size_t k = 1; valid && k < len; ++k) {
      const auto cont = static_cast<unsigned char>(utf8[i + k]);
      valid = (cont & 0xC0) == 0x80;
      // Each continuation byte adds six bits: E2 94 80 goes 2, 94h, 2500h.
      c = c << 6 | (cont & 0x3F);
    }
    if (!valid) {
      *malformed = true;
      // Only one byte is skipped, so a good character right after a broken lead byte survives: C3
      // 41 still yields "A".
      ++i;
      continue;
    }
    out += c;
    i += len;
  }
  return out;
}

}  // namespace

std::optional<uint8_t> Cp437FromUnicode(char32_t c) {
  if (c < 0x80) return static_cast<uint8_t>(c);
  if (c == 0x03B2) return 0xE1;  // Greek beta, typed for sharp s
  if (c == 0x03BC) return 0xE6;  // Greek mu, the micro sign
  for (size_t k = 0; k < kUpperHalf.size(); ++k) {
    // Position k stands for byte 80h + k: FCh, at k = 1, becomes 81h.
    if (kUpperHalf[k] == c) return static_cast<uint8_t>(0x80 + k);
  }
  return std::nullopt;
}

// All or nothing: a malformed sequence or one character without a code page byte gives nullopt,
// while empty input gives an empty string. Control characters pass through.
std::optional<std::string> Utf8ToCp437(std::string_view utf8) {
  bool malformed = false;
  const std::u32string text = DecodeUtf8(utf8, &malformed);
  if (malformed) return std::nullopt;
  std::string out;
  for (const char32_t c : text) {
    const auto byte = Cp437FromUnicode(c);
    if (!byte) return std::nullopt;
    out += static_cast<char>(*byte);
  }
  return out;
}

// The lenient counterpart of Utf8ToCp437: control characters, malformed bytes and characters
// without a code page byte drop out and the rest is kept, so `malformed` is not looked at.
std::string TypedCp437(std::string_view utf8) {
  bool malformed = false;
  std::string out;
  for (const char32_t c : DecodeUtf8(utf8, &malformed)) {
    if (c < 0x20 || c == 0x7F) continue;
    if (const auto byte = Cp437FromUnicode(c)) out += static_cast<char>(*byte);
  }
  return out;
}

std::string Cp437ToUtf8(std::string_view cp437) {
  std::string out;
  for (const char byte : cp437) {
    // char may be signed, so without the cast a byte from 80h up could turn negative and miss the
    // table.
    const auto b = static_cast<unsigned char>(byte);
    const char32_t c = b < 0x80 ? b : kUpperHalf[b - 0x80];
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      // Three bytes are enough, as the table's largest code point is 25A0h. Byte C4h is 2500h and
      // becomes E2 94 80.
      out += static_cast<char>(0xE0 | c >> 12);
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace krox
