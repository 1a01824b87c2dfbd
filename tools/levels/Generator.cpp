// SPDX-License-Identifier: GPL-2.0-or-later
// Random walks with backtracking, each step to an unvisited cell a jump away.
#include "Generator.h"

#include <algorithm>
#include <bit>
#include <string>
#include <vector>

#include "Random.h"
#include "Solver.h"

namespace krox::levels {

namespace {

constexpr long kStepBudget = 20000;  // per walk before it starts afresh

class Walk {
 public:
  Walk(int length, Random& random, bool fewestExitsFirst, bool thin)
      : length_(length), random_(random), fewestExitsFirst_(fewestExitsFirst), thin_(thin) {}

  // The cells of a walk of `length` cells, or empty when the budget ran out.
  std::vector<int> From(int start) {
    path_.assign(1, start);
    steps_ = 0;
    return Extend(CellBit(start)) ? path_ : std::vector<int>{};
  }

 private:
  bool Extend(Board visited) {
    if (static_cast<int>(path_.size()) == length_) return true;
    if (++steps_ > kStepBudget) return false;
    std::vector<int> next;
    for (Board t = JumpTargets(CellBit(path_.back())) & ~visited; t; t &= t - 1)
      next.push_back(std::countr_zero(t));
    for (size_t i = next.size(); i > 1; --i)
      std::swap(next[i - 1], next[random_.Below(static_cast<uint32_t>(i))]);
    if (thin_) {
      // Thin walks keep away from the cells already visited, leaving few other ways.
      auto touching = [&](int cell) { return CountCells(JumpTargets(CellBit(cell)) & visited); };
      std::stable_sort(next.begin(), next.end(),
                       [&](int a, int b) { return touching(a) < touching(b); });
    } else if (fewestExitsFirst_) {
      // Long walks go first to the cells that would otherwise be cut off.
      auto exits = [&](int cell) {
        return CountCells(JumpTargets(CellBit(cell)) & ~visited & ~CellBit(cell));
      };
      std::stable_sort(next.begin(), next.end(), [&](int a, int b) { return exits(a) < exits(b); });
    }
    for (int cell : next) {
      path_.push_back(cell);
      if (Extend(visited | CellBit(cell))) return true;
      path_.pop_back();
      if (steps_ > kStepBudget) return false;
    }
    return false;
  }

  int length_;
  Random& random_;
  bool fewestExitsFirst_;
  bool thin_;
  std::vector<int> path_;
  long steps_ = 0;
};

constexpr int kAttempts = 200;

std::vector<int> RandomWalk(int length, bool thin, Random& random) {
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    Walk walk(length, random, attempt >= 8 || length > 48, thin && attempt < 8);
    std::vector<int> path = walk.From(static_cast<int>(random.Below(64)));
    if (!path.empty()) return path;
  }
  // Never reached in practice; a walk row by row, turning at the ends, always exists.
  std::vector<int> path;
  for (int i = 0; i < length; ++i) {
    const int row = i / 8 + 1, k = i % 8;
    path.push_back(CellIndex(row % 2 ? k + 1 : 8 - k, row));
  }
  return path;
}

}  // namespace

Level GenerateLevel(int stones, uint64_t seed, int tries, bool thin) {
  stones = std::clamp(stones, 1, 64);
  Random random(seed);
  Level best;
  uint64_t bestCount = 0;
  for (int i = 0; i < std::max(tries, 1); ++i) {
    const std::vector<int> path = RandomWalk(stones, thin, random);
    Board board = 0;
    for (int cell : path) board |= CellBit(cell);
    uint64_t count = 1;
    if (tries > 1) {
      Solver solver;
      count = solver.Count(board, path.front());
      if (solver.stopped()) count = UINT64_MAX;  // too big to count: not the hardest
    }
    if (i == 0 || count < bestCount) {
      bestCount = count;
      best.record = RecordFromStones(board, path.front());
    }
  }
  best.title = "Random walk of " + std::to_string(stones) + " stones, seed " +
               std::to_string(seed) + (thin ? ", thin" : "") +
               (tries > 1 ? ", best of " + std::to_string(tries) : "");
  return best;
}

}  // namespace krox::levels
