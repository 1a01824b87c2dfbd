// SPDX-License-Identifier: GPL-2.0-or-later
// The arithmetic of real-time pacing that both SDL hosts share: machine time follows
// the wall clock from a moving origin; a machine far behind drops the lost time.
#pragma once
#include <cstdint>

namespace krox::sdl {

// Machine time between two syncs of a real-time host.
constexpr uint64_t kSyncUs = 1000;

class PaceClock {
 public:
  // `maxLagUs`: a machine this far behind the wall clock (a slow host, a suspended
  // process, a hidden tab) drops the lost time instead of catching up in a burst.
  PaceClock(int64_t wallUs, uint64_t machineUs, int64_t maxLagUs)
      : originUs_(wallUs - static_cast<int64_t>(machineUs)), maxLagUs_(maxLagUs) {}

  // How far the machine at `machineUs` runs ahead of the wall clock at `wallUs`
  // (negative: behind). Beyond the lag limit the origin moves and the lead is 0.
  int64_t LeadUs(uint64_t machineUs, int64_t wallUs) {
    const int64_t lead = DueUs(machineUs) - wallUs;
    if (-lead > maxLagUs_) {
      originUs_ = wallUs - static_cast<int64_t>(machineUs);
      return 0;
    }
    return lead;
  }
  // Machine time stood still (a halt): it goes on from `machineUs` at `wallUs`.
  void Restart(int64_t wallUs, uint64_t machineUs) {
    originUs_ = wallUs - static_cast<int64_t>(machineUs);
  }
  // The wall-clock moment at which the machine reaches `machineUs`.
  int64_t DueUs(uint64_t machineUs) const { return originUs_ + static_cast<int64_t>(machineUs); }
  // The machine time due at the wall-clock moment `wallUs` (0 before machine time 0).
  uint64_t MachineUsAt(int64_t wallUs) const {
    return wallUs > originUs_ ? static_cast<uint64_t>(wallUs - originUs_) : 0;
  }

 private:
  int64_t originUs_;  // the wall-clock moment of machine time 0
  const int64_t maxLagUs_;
};

}  // namespace krox::sdl
