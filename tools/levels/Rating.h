// SPDX-License-Identifier: GPL-2.0-or-later
// How hard a level is, measured with the solver: the chance that a player who takes
// any jump that lands on a stone, at random, clears the level. It falls with every
// wrong choice the board offers on the way (dead ends) and with its length, and rises
// with the number of ways through. Lower chance, harder level.
#pragma once
#include <cstdint>

#include "Level.h"

namespace krox::levels {

struct Rating {
  int stones = 0;
  uint64_t solutions = 0;
  bool capped = false;
  double successChance = 0;  // of the random player
  bool exact = false;        // successChance computed over all states, not sampled
  double branching = 0;      // mean number of jumps on offer per step of that player
  double deadEndRatio = 0;   // share of the jumps on offer along one solution that lead
                             // into a dead end
  size_t statesSeen = 0;     // by the counting solver, dead ones included
  size_t deadStates = 0;
  double difficulty = 0;  // -log10(successChance); the set is ordered by it
};

// Zero for a level that cannot be cleared (difficulty is then infinite).
Rating RateLevel(const LevelRecord& record, uint64_t seed = 1);

}  // namespace krox::levels
