// SPDX-License-Identifier: GPL-2.0-or-later
// Eight plane bytes at once: a 64-bit load holds the bytes in memory order, the
// first in the low bits (the machines we build for are little-endian).
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>

namespace krox::plane_words {

static_assert(std::endian::native == std::endian::little, "plane words assume little-endian");

inline uint64_t Load(const uint8_t* at) {
  uint64_t w;
  std::memcpy(&w, at, sizeof w);
  return w;
}
inline void Store(uint8_t* at, uint64_t w) { std::memcpy(at, &w, sizeof w); }

// The bits of bytes 0..n-1 (1 <= n <= 8) as a loaded word holds them, byte 0 limited
// to `firstMask` and byte n-1 to `lastMask`.
constexpr uint64_t SpanMask(int n, uint8_t firstMask, uint8_t lastMask) {
  const uint64_t bytes = n >= 8 ? ~0ull : (1ull << (8 * n)) - 1;
  const uint64_t outside =
      static_cast<uint8_t>(~firstMask) | uint64_t{static_cast<uint8_t>(~lastMask)} << (8 * (n - 1));
  return bytes & ~outside;
}

// A loaded word with its first byte's bit 7 (the leftmost pixel) as bit 63, its last
// byte's bit 0 (the rightmost) as bit 0: pixels in screen order from the top bit down.
inline uint64_t InPixelOrder(uint64_t w) { return __builtin_bswap64(w); }

}  // namespace krox::plane_words
