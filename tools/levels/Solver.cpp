// SPDX-License-Identifier: GPL-2.0-or-later
// Depth-first search over (stones, figure cell) with every state remembered.
#include "Solver.h"

#include <algorithm>
#include <bit>

namespace krox::levels {

namespace {

size_t Hash(Board stones, int cell) {
  uint64_t h = stones ^ (static_cast<uint64_t>(cell) * 0x9E3779B97F4A7C15ULL);
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDULL;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ULL;
  h ^= h >> 33;
  return static_cast<size_t>(h);
}

// The cells of `cells` that have exactly one neighbour in `cells`, a jump away.
Board SingleNeighbour(Board cells) {
  constexpr Board kColumn1 = 0x0101010101010101ULL;
  constexpr Board kNotLast = ~(kColumn1 << 7), kNotLastTwo = ~((kColumn1 << 6) | (kColumn1 << 7));
  constexpr Board kNotFirst = ~kColumn1, kNotFirstTwo = ~(kColumn1 | (kColumn1 << 1));
  // For each jump, the cells whose target in that direction is in `cells`.
  const Board seen[8] = {(cells & kNotFirst) >> 1,
                         (cells & kNotFirstTwo) >> 2,
                         (cells & kNotLast) << 1,
                         (cells & kNotLastTwo) << 2,
                         cells >> 8,
                         cells >> 16,
                         cells << 8,
                         cells << 16};
  Board once = 0, twice = 0;
  for (Board s : seen) {
    twice |= once & s;
    once |= s;
  }
  return once & ~twice & cells;
}

// The targets, those with the fewest jumps onward first: the stones that would
// soon be cut off are taken first, which finds ways through sooner.
int OrderedTargets(Board targets, Board left, int order[8]) {
  int exits[8];
  int n = 0;
  for (Board t = targets; t; t &= t - 1) {
    const int cell = std::countr_zero(t);
    const int e = CountCells(JumpTargets(CellBit(cell)) & left);
    int i = n++;
    for (; i > 0 && exits[i - 1] > e; --i) {
      exits[i] = exits[i - 1];
      order[i] = order[i - 1];
    }
    exits[i] = e;
    order[i] = cell;
  }
  return n;
}

}  // namespace

Board UsefulJumps(Board left, int cell) {
  Board targets = JumpTargets(CellBit(cell)) & left;
  if (!targets || CountCells(left) == 1) return targets;
  // The stones left must hang together, or a way through them would have to come back
  // to the figure's stone, which is gone.
  Board reached = left & -left;
  for (;;) {
    const Board next = reached | (JumpTargets(reached) & left);
    if (next == reached) break;
    reached = next;
  }
  if (reached != left) return 0;
  // A stone with a single neighbour among them is where the way starts or ends; with
  // two such stones one of them must be the next jump's target.
  const Board ends = SingleNeighbour(left);
  const int endCount = CountCells(ends);
  if (endCount > 2 || CountCells(ends & ~targets) > 1) return 0;
  return endCount == 2 ? targets & ends : targets;
}

Solver::Solver(uint64_t cap, size_t stateLimit)
    : cap_(std::clamp<uint64_t>(cap, 1, UINT32_MAX)), stateLimit_(stateLimit), table_(1 << 12) {}

const Solver::Entry* Solver::Find(Board stones, int cell) const {
  const size_t mask = table_.size() - 1;
  for (size_t i = Hash(stones, cell) & mask;; i = (i + 1) & mask) {
    const Entry& e = table_[i];
    if (e.cell == kNoCell) return nullptr;
    if (e.stones == stones && e.cell == cell) return &e;
  }
}

void Solver::Insert(Board stones, int cell, uint64_t count) {
  if (used_ >= stateLimit_) {
    stopped_ = true;
    return;
  }
  if ((used_ + 1) * 2 > table_.size()) Grow();
  const size_t mask = table_.size() - 1;
  size_t i = Hash(stones, cell) & mask;
  while (table_[i].cell != kNoCell) i = (i + 1) & mask;
  table_[i] = Entry{stones, static_cast<uint32_t>(count), cell};
  ++used_;
  if (count == 0) ++dead_;
}

void Solver::Grow() {
  std::vector<Entry> old(table_.size() * 2);
  old.swap(table_);
  const size_t mask = table_.size() - 1;
  for (const Entry& e : old) {
    if (e.cell == kNoCell) continue;
    size_t i = Hash(e.stones, e.cell) & mask;
    while (table_[i].cell != kNoCell) i = (i + 1) & mask;
    table_[i] = e;
  }
}

// So few stones are left that searching them again costs less than remembering them.
constexpr int kRememberedFrom = 9;

uint64_t Solver::CountSmall(Board stones, int cell) {
  const Board figure = CellBit(cell);
  if (stones == figure) return 1;
  const Board left = stones & ~figure;
  uint64_t total = 0;
  for (Board t = UsefulJumps(left, cell); t; t &= t - 1)
    total += CountSmall(left, std::countr_zero(t));
  return total;
}

uint64_t Solver::Count(Board stones, int cell) {
  const Board figure = CellBit(cell);
  if (stopped_) return 0;
  if (stones == figure) return 1;
  if (CountCells(stones) < kRememberedFrom) return std::min(CountSmall(stones, cell), cap_);
  if (const Entry* e = Find(stones, cell)) return e->count;
  const Board left = stones & ~figure;
  const Board targets = UsefulJumps(left, cell);
  if (!targets) return 0;  // proved dead at once: not worth remembering
  uint64_t total = 0;
  int order[8];
  const int n = OrderedTargets(targets, left, order);
  // The table is far larger than the caches: fetch all the children's slots at once.
  if (CountCells(left) >= kRememberedFrom)
    for (int i = 0; i < n; ++i)
      __builtin_prefetch(&table_[Hash(left, order[i]) & (table_.size() - 1)]);
  for (int i = 0; i < n && !stopped_; ++i) {
    total += Count(left, order[i]);
    if (total >= cap_) {
      total = cap_;
      break;
    }
  }
  if (stopped_) return 0;  // a part count: void
  Insert(stones, cell, total);
  return total;
}

std::vector<int> Solver::Solution(Board stones, int cell) {
  std::vector<int> path;
  if (!(stones & CellBit(cell)) || Count(stones, cell) == 0 || stopped_) return path;
  path.push_back(cell);
  while (stones != CellBit(cell)) {
    const Board left = stones & ~CellBit(cell);
    // Count has seen every target up to the first one that can be cleared.
    int order[8];
    const int n = OrderedTargets(UsefulJumps(left, cell), left, order);
    int next = kNoCell;
    for (int i = 0; i < n && next == kNoCell; ++i)
      if (Count(left, order[i]) > 0) next = order[i];
    if (next == kNoCell || stopped_) return {};  // only when the state limit struck
    stones = left;
    cell = next;
    path.push_back(cell);
  }
  return path;
}

Analysis Analyse(const LevelRecord& record, uint64_t cap, size_t stateLimit) {
  Analysis analysis;
  const Board stones = StonesOf(record);
  analysis.stones = StoneCount(stones);
  const int start = StartCell(record);
  analysis.startOnStone = start != kNoCell && (stones & CellBit(start));
  if (!analysis.startOnStone) return analysis;
  Solver solver(cap, stateLimit);
  analysis.solutions = solver.Count(stones, start);
  if (solver.stopped()) {
    analysis.decided = false;
    analysis.solutions = 0;
    return analysis;
  }
  analysis.clearable = analysis.solutions > 0;
  analysis.capped = analysis.solutions >= solver.cap();
  analysis.solution = solver.Solution(stones, start);
  if (solver.stopped()) {
    analysis.decided = analysis.clearable = analysis.capped = false;
    analysis.solutions = 0;
    analysis.solution.clear();
    return analysis;
  }
  analysis.statesSeen = solver.statesSeen();
  analysis.deadStates = solver.deadStates();
  return analysis;
}

}  // namespace krox::levels
