// Halting the machine (the Pause key, a minimised window): the game thread stands
// still at its next sync point, with its clock, until the host lets it go on.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/Machine.h"

namespace krox {
namespace {

// Records the machine time of each sync; never sleeps, but waits a moment while
// the machine is halted, as a real host does.
class RecordingPacer : public Pacer {
 public:
  uint64_t Sync(uint64_t nowUs) override {
    synced.store(nowUs);
    return nowUs + 1000;
  }
  bool WhileHalted(uint64_t) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
  }
  std::atomic<uint64_t> synced{0};
};

TEST(MachineHalt, TheClockStandsStillWhileHaltedAndGoesOnAfter) {
  using namespace std::chrono_literals;
  Machine machine;
  RecordingPacer pacer;
  machine.SetPacer(&pacer, 0);
  std::atomic<bool> stop{false};
  std::thread game([&] {
    while (!stop) machine.Advance(100);
  });
  auto advancesWithin = [&](std::chrono::milliseconds wait) {
    const uint64_t before = pacer.synced.load();
    std::this_thread::sleep_for(wait);
    return pacer.synced.load() != before;
  };
  EXPECT_TRUE(advancesWithin(50ms));

  machine.SetHalted(true);
  EXPECT_TRUE(machine.Halted());
  std::this_thread::sleep_for(20ms);  // the game thread reaches its next sync
  EXPECT_FALSE(advancesWithin(200ms));

  machine.SetHalted(false);
  EXPECT_FALSE(machine.Halted());
  EXPECT_TRUE(advancesWithin(100ms));
  stop = true;
  game.join();
}

}  // namespace
}  // namespace krox
