// SPDX-License-Identifier: GPL-2.0-or-later
// The lock-step engine's view of how a program ends: its exit code, a crash, a loop
// that never advances the clock.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

#include "TestGame.h"
#include "platform/Services.h"

namespace krox {
namespace {

HeadlessOptions Options(const test::TempDir& dir) {
  HeadlessOptions o = test::TestOptions();
  o.dir = dir.str();
  o.watchdogMs = 300;
  return o;
}

TEST(LockStep, RunsMachineTimeInStepsAndReportsTheExitCode) {
  test::TempDir dir;
  LockStep engine(Options(dir), [](Machine& m) {
    Services s(m);
    s.Delay(1500);
    return 7;
  });
  EXPECT_EQ(engine.RunFor(1000), LockStep::State::Running);
  EXPECT_EQ(engine.NowUs(), 1'000'000u);
  EXPECT_EQ(engine.RunFor(1000), LockStep::State::Exited);
  EXPECT_EQ(engine.exitCode(), 7);
}

TEST(LockStep, ACrashIsReported) {
  test::TempDir dir;
  LockStep engine(Options(dir), [](Machine& m) -> int {
    Services(m).Delay(10);
    throw std::runtime_error("bad thing");
  });
  EXPECT_EQ(engine.RunFor(100), LockStep::State::Crashed);
  EXPECT_NE(engine.failure().find("bad thing"), std::string::npos);
  EXPECT_FALSE(engine.exitCode().has_value());
}

TEST(LockStep, ALoopThatNeverAdvancesTheClockIsCaughtByTheWatchdog) {
  test::TempDir dir;
  std::atomic<bool> release{false};
  {
    LockStep engine(Options(dir), [&](Machine& m) {
      Services(m).Delay(10);
      while (!release.load()) {
      }
      return 0;
    });
    EXPECT_EQ(engine.RunFor(100), LockStep::State::Stalled);
    EXPECT_NE(engine.failure().find("no progress"), std::string::npos);
    release = true;  // lets the engine's destructor join the thread
  }
}

}  // namespace
}  // namespace krox
