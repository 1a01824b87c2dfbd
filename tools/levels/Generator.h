// SPDX-License-Identifier: GPL-2.0-or-later
// Making new levels: a random walk of legal jumps, each landing on a cell it has not
// visited yet; the cells visited become the stones, so the walk itself is a way
// through and the level can always be cleared.
#pragma once
#include <cstdint>

#include "Level.h"

namespace krox::levels {

// `stones` 1-64. The same seed gives the same level. With tries > 1, that many walks
// are made and the level with the fewest ways through is kept (a harder one). A thin
// walk steps, where it can, onto cells next to as few visited ones as possible, which
// leaves fewer other ways through.
Level GenerateLevel(int stones, uint64_t seed, int tries = 1, bool thin = false);

}  // namespace krox::levels
