// SPDX-License-Identifier: GPL-2.0-or-later
// Real-time pacing's arithmetic: the lead over the wall clock, and the lost time a
// machine far behind drops (then it paces from there, without a burst to catch up).
#include <gtest/gtest.h>

#include "host/sdl/Pace.h"

namespace krox {
namespace {

TEST(PaceClockTest, LeadFollowsTheWallClockAndALongLagIsDropped) {
  // Machine time 5 s at wall time 100 s; 100 ms of lag allowed.
  sdl::PaceClock pace(100'000'000, 5'000'000, 100'000);
  struct Step {
    uint64_t machineUs;
    int64_t wallUs, lead;
  };
  const Step steps[] = {
      {5'000'000, 100'000'000, 0},         // in step
      {5'010'000, 100'000'000, 10'000},    // 10 ms ahead
      {5'010'000, 100'050'000, -40'000},   // 40 ms behind: caught up by running
      {5'010'000, 100'110'000, -100'000},  // at the limit: still caught up
      {5'010'000, 100'110'001, 0},         // beyond it: the lost time is gone
      {5'020'000, 100'110'001, 10'000},    // and the clock paces from there
      {5'020'000, 100'120'001, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.wallUs);
    EXPECT_EQ(pace.LeadUs(s.machineUs, s.wallUs), s.lead);
    EXPECT_EQ(pace.DueUs(s.machineUs), s.wallUs + s.lead);
    EXPECT_EQ(pace.MachineUsAt(s.wallUs + s.lead), s.machineUs);
  }
  // Before machine time 0 nothing is due.
  EXPECT_EQ(pace.MachineUsAt(0), 0u);
}

}  // namespace
}  // namespace krox
