// SPDX-License-Identifier: GPL-2.0-or-later
// The System unit's random generator, a linear congruential one on 32 bits, with the
// jumps that let a waiting loop skip ahead: many steps at once, and one step back.
#pragma once
#include <cstdint>

namespace krox::random {

inline constexpr uint32_t kMultiplier = 134775813u;
inline constexpr uint32_t kIncrement = 1u;

constexpr uint32_t Next(uint32_t seed) { return seed * kMultiplier + kIncrement; }

// The multiplier's inverse modulo 2^32 (it is odd): each Newton step doubles the
// correct low bits, five steps from 3 give all 32.
constexpr uint32_t InverseMultiplier() {
  uint32_t x = kMultiplier;
  for (int i = 0; i < 5; ++i) x *= 2u - kMultiplier * x;
  return x;
}
inline constexpr uint32_t kInverseMultiplier = InverseMultiplier();
static_assert(kMultiplier * kInverseMultiplier == 1u);

// The seed one step before `seed`.
constexpr uint32_t Previous(uint32_t seed) { return (seed - kIncrement) * kInverseMultiplier; }

// The seed `steps` steps after `seed`, in as many squarings as `steps` has bits.
constexpr uint32_t After(uint32_t seed, uint64_t steps) {
  // (mul, add) is the affine step x -> mul * x + add, squared at each bit.
  uint32_t mul = kMultiplier, add = kIncrement;
  for (; steps; steps >>= 1) {
    if (steps & 1) seed = seed * mul + add;
    add = add * mul + add;
    mul *= mul;
  }
  return seed;
}
static_assert(After(0, 3) == Next(Next(Next(0))));
static_assert(Previous(Next(12345)) == 12345);

}  // namespace krox::random
