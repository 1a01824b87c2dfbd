// SPDX-License-Identifier: GPL-2.0-or-later
// The difficulty measure: random-player success chance, exact where the solver has
// seen every state, else sampled; plus branching and dead-end ratio for the report.
#include "Rating.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <unordered_map>

#include "Random.h"
#include "Solver.h"

namespace krox::levels {

namespace {

constexpr int kPlayouts = 20000;

struct KeyHash {
  size_t operator()(const std::pair<Board, int>& k) const {
    return std::hash<Board>()(k.first * 31 + static_cast<Board>(k.second));
  }
};

// The random player's chance from a state, over all states below it. Only used when
// the solver's count stayed below its cap, so the states are few enough to visit.
class ExactChance {
 public:
  explicit ExactChance(Solver& solver) : solver_(solver) {}
  double From(Board stones, int cell) {
    if (stones == CellBit(cell)) return 1;
    if (solver_.Count(stones, cell) == 0) return 0;
    const auto key = std::make_pair(stones, cell);
    if (auto it = memo_.find(key); it != memo_.end()) return it->second;
    const Board left = stones & ~CellBit(cell);
    const Board targets = JumpTargets(CellBit(cell)) & left;
    double sum = 0;
    for (Board t = targets; t; t &= t - 1) sum += From(left, std::countr_zero(t));
    const double chance = sum / CountCells(targets);
    memo_.emplace(key, chance);
    return chance;
  }

 private:
  Solver& solver_;
  std::unordered_map<std::pair<Board, int>, double, KeyHash> memo_;
};

int PickBit(Board set, Random& random) {
  for (uint32_t n = random.Below(static_cast<uint32_t>(CountCells(set))); n; --n) set &= set - 1;
  return std::countr_zero(set);
}

}  // namespace

Rating RateLevel(const LevelRecord& record, uint64_t seed) {
  Rating rating;
  const Board all = StonesOf(record);
  rating.stones = StoneCount(all);
  const int start = StartCell(record);
  if (start == kNoCell || !(all & CellBit(start))) return rating;
  Solver solver;
  rating.solutions = solver.Count(all, start);
  if (solver.stopped()) rating.solutions = 0;  // undecided: rated as not clearable
  rating.capped = rating.solutions >= solver.cap();
  rating.statesSeen = solver.statesSeen();
  rating.deadStates = solver.deadStates();
  if (rating.solutions == 0) {
    rating.difficulty = INFINITY;
    return rating;
  }

  // Sampled play: the branching always, the chance when it cannot be computed.
  Random random(seed);
  long wins = 0, steps = 0, offered = 0;
  for (int game = 0; game < kPlayouts; ++game) {
    Board stones = all;
    int cell = start;
    for (;;) {
      if (stones == CellBit(cell)) {
        ++wins;
        break;
      }
      stones &= ~CellBit(cell);
      const Board targets = JumpTargets(CellBit(cell)) & stones;
      if (!targets) break;
      ++steps;
      offered += CountCells(targets);
      cell = PickBit(targets, random);
    }
  }
  rating.branching = steps ? static_cast<double>(offered) / steps : 0;
  if (!rating.capped) {
    ExactChance exact(solver);
    rating.successChance = exact.From(all, start);
    rating.exact = true;
  } else {
    // With a million ways or more the chance is seldom tiny; half a win keeps the
    // measure finite when the sample found none.
    rating.successChance = (wins ? wins : 0.5) / kPlayouts;
  }
  rating.difficulty = std::max(0.0, -std::log10(rating.successChance));  // never "-0"

  // Dead ends along one solution, decided by a solver that stops at the first way.
  Solver decider(1);
  const std::vector<int> path = solver.Solution(all, start);
  Board stones = all;
  long choices = 0, dead = 0;
  for (size_t i = 0; i + 1 < path.size(); ++i) {
    stones &= ~CellBit(path[i]);
    for (Board t = JumpTargets(CellBit(path[i])) & stones; t; t &= t - 1) {
      ++choices;
      if (decider.Count(stones, std::countr_zero(t)) == 0) ++dead;
    }
  }
  rating.deadEndRatio = choices ? static_cast<double>(dead) / choices : 0;
  return rating;
}

}  // namespace krox::levels
