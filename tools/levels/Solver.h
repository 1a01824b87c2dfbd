// SPDX-License-Identifier: GPL-2.0-or-later
// The exact solver: whether a level can be cleared, in how many ways, and one way.
// A state is the set of stones still standing and the cell of the figure, which
// always stands on one of them; every state reached is remembered with the number
// of ways to clear it from there (0 for a dead end), so no state is searched twice.
#pragma once
#include <cstdint>
#include <vector>

#include "Level.h"

namespace krox::levels {

inline constexpr uint64_t kDefaultSolutionCap = 100'000;
// A search that would remember more states than this stops and says so rather than
// use up the machine: about 128 MB. No shipped level comes near it.
inline constexpr size_t kStateLimit = 3'000'000;

class Solver {
 public:
  // Counts stop at `cap` (at most 2^32 - 1): a count equal to the cap means "at
  // least the cap".
  explicit Solver(uint64_t cap = kDefaultSolutionCap, size_t stateLimit = kStateLimit);

  // The number of ways (up to the cap) to remove all of `stones` with the figure
  // standing on `cell`, one of them. Two ways differ when they take the stones in a
  // different order; the jump off the last stone may go anywhere and is not counted.
  uint64_t Count(Board stones, int cell);
  // The cells of one way in the order the figure visits them, `cell` first; empty
  // when there is none.
  std::vector<int> Solution(Board stones, int cell);

  uint64_t cap() const { return cap_; }
  // True once the search hit the state limit: every answer since then is void.
  bool stopped() const { return stopped_; }
  size_t statesSeen() const { return used_; }
  size_t deadStates() const { return dead_; }

 private:
  struct Entry {
    Board stones = 0;
    uint32_t count = 0;
    int32_t cell = kNoCell;  // kNoCell marks a free slot
  };
  uint64_t CountSmall(Board stones, int cell);
  const Entry* Find(Board stones, int cell) const;
  void Insert(Board stones, int cell, uint64_t count);
  void Grow();

  uint64_t cap_;
  size_t stateLimit_;
  bool stopped_ = false;
  std::vector<Entry> table_;  // open addressing, linear probing, power-of-two size
  size_t used_ = 0;
  size_t dead_ = 0;
};

// The jumps from `cell` onto the stones `left` (the figure's stone already gone)
// that a quick test cannot rule out: none when the stones left do not hang together
// or have too many stones with a single neighbour, which must be the ends of the way.
Board UsefulJumps(Board left, int cell);

// What `check` reports about one level.
struct Analysis {
  int stones = 0;
  bool startOnStone = false;
  bool decided = true;  // false when the search hit the state limit
  bool clearable = false;
  uint64_t solutions = 0;
  bool capped = false;  // solutions is the cap: there are at least that many
  std::vector<int> solution;
  size_t statesSeen = 0;
  size_t deadStates = 0;
};

Analysis Analyse(const LevelRecord& record, uint64_t cap = kDefaultSolutionCap,
                 size_t stateLimit = kStateLimit);

}  // namespace krox::levels
