// SPDX-License-Identifier: GPL-2.0-or-later
// Halting the machine (the Pause key, a minimised window): the game thread stands
// still at its next sync point, with its clock, until the host lets it go on.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/Machine.h"

namespace krox {
namespace {

// Records the machine time of each sync and counts the host's waits while the
// machine is halted (each a millisecond, as a real host waits).
class RecordingPacer : public Pacer {
 public:
  uint64_t Sync(uint64_t nowUs) override {
    synced.store(nowUs);
    return nowUs + 1000;
  }
  bool WhileHalted(uint64_t) override {
    haltedWaits.fetch_add(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
  }
  std::atomic<uint64_t> synced{0};
  std::atomic<int> haltedWaits{0};
};

// Polls `holds` until it does, at most 10 s.
template <class Condition>
bool Eventually(Condition holds) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!holds()) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    std::this_thread::yield();
  }
  return true;
}

TEST(MachineHalt, TheClockStandsStillWhileHaltedAndGoesOnAfter) {
  Machine machine;
  RecordingPacer pacer;
  machine.SetPacer(&pacer, 0);
  std::atomic<bool> stop{false};
  std::thread game([&] {
    while (!stop) machine.Advance(100);
  });
  auto advances = [&] {
    const uint64_t before = pacer.synced.load();
    return Eventually([&] { return pacer.synced.load() != before; });
  };
  EXPECT_TRUE(advances());

  machine.SetHalted(true);
  EXPECT_TRUE(machine.Halted());
  // The game thread stands at its sync point once the host is asked to wait; after
  // fifty of those waits its clock is where it was at the first.
  ASSERT_TRUE(Eventually([&] { return pacer.haltedWaits.load() > 0; }));
  const uint64_t standing = pacer.synced.load();
  const int waits = pacer.haltedWaits.load();
  ASSERT_TRUE(Eventually([&] { return pacer.haltedWaits.load() >= waits + 50; }));
  EXPECT_EQ(pacer.synced.load(), standing);

  machine.SetHalted(false);
  EXPECT_FALSE(machine.Halted());
  EXPECT_TRUE(advances());
  stop = true;
  game.join();
}

}  // namespace
}  // namespace krox
