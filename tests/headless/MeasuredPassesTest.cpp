// SPDX-License-Identifier: GPL-2.0-or-later
// Waiting loops measure what a pass costs: a loop with more polls a pass than the
// game's own still reaches, on the fast path, the state of the run that polls them all.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "TestGame.h"

namespace krox {
namespace {

constexpr uint64_t kMs = 1000;

struct Seen {
  uint64_t startUs = 0;  // machine time at which the loop began
  uint64_t atUs = 0;     // machine time at which the loop saw the key
  uint64_t passes = 0;
};

// A twinkling wait for a key like the game's, with `extraPolls` looks at the clock
// and the mouse more a pass than the menu loop makes.
int TwinklingWait(Machine& machine, int extraPolls, Seen& seen) {
  Program p(machine);
  int driver = 0, mode = 0;
  p.detectgraph(driver, mode);
  p.initgraph(driver, mode);
  p.InitStars();
  seen.startUs = machine.NowUs();
  Program::WaitingPass pass = p.StartPass();
  while (!p.KeyPressed()) {
    for (int i = 0; i < extraPolls; ++i) {
      Registers regs;
      regs.ax = 3;  // the mouse's place and buttons
      if (i % 2) {
        p.MouseInterrupt(regs);
      } else {
        p.GetTime();
      }
    }
    p.TwinkleStar();
    ++seen.passes;
    p.SkipQuietPasses(pass, true);
  }
  seen.atUs = machine.NowUs();
  return p.ReadKey();
}

struct WaitRun {
  Seen seen;
  uint64_t quietUs, randomSeed;
  std::vector<uint32_t> screen;
  std::optional<int> exitCode;
};

WaitRun RunWait(bool fastWaits, int extraPolls, uint64_t keyAtUs) {
  HeadlessOptions o = test::TestOptions();
  test::TempDir dir;
  o.dir = dir.str();
  o.fastWaits = fastWaits;
  WaitRun run{};
  LockStep engine(o, [&](Machine& m) { return TwinklingWait(m, extraPolls, run.seen); });
  engine.Schedule(keyAtUs, {InputEvent::Kind::Key, CharKey('g')});
  EXPECT_EQ(engine.RunUntil(keyAtUs + 100 * kMs), LockStep::State::Exited) << engine.failure();
  run.quietUs = engine.machine().quietUs;
  run.randomSeed = engine.machine().randomSeed;
  run.screen = engine.Screen();
  run.exitCode = engine.exitCode();
  return run;
}

TEST(MeasuredPasses, AnyNumberOfPollsKeepsFastAndSlowRunsTogether) {
  for (const int extraPolls : {0, 1, 2, 3}) {
    for (const uint64_t phase : {0u, 1u, 250u, 499u, 777u}) {
      const std::string where =
          std::to_string(extraPolls) + " polls more, key at +" + std::to_string(phase) + " us";
      const uint64_t keyAtUs = 1500 * kMs + phase;
      const WaitRun fast = RunWait(true, extraPolls, keyAtUs);
      const WaitRun slow = RunWait(false, extraPolls, keyAtUs);
      EXPECT_EQ(fast.exitCode, std::optional<int>('g')) << where;
      EXPECT_EQ(slow.exitCode, std::optional<int>('g')) << where;
      // Each pass costs the polls it made (the slow run's key is seen by the first
      // poll of a pass), and the fast run sees it at the same poll.
      const uint64_t passUs = (extraPolls + 1) * speed::kPollUs;
      EXPECT_EQ((slow.seen.atUs - slow.seen.startUs) % passUs, speed::kPollUs % passUs) << where;
      EXPECT_EQ(fast.seen.atUs, slow.seen.atUs) << where;
      EXPECT_EQ(fast.randomSeed, slow.randomSeed) << where << ": the stars twinkled as often";
      EXPECT_TRUE(fast.screen == slow.screen) << where;
      EXPECT_GT(fast.quietUs, 1000 * kMs) << where;
      EXPECT_LT(fast.seen.passes, slow.seen.passes / 10) << where;
      EXPECT_EQ(slow.quietUs, 0u) << where;
    }
  }
}

}  // namespace
}  // namespace krox
