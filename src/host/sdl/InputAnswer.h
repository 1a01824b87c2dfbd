// SPDX-License-Identifier: GPL-2.0-or-later
// The answer to the player's input in a real-time host (desktop, web): from the sync
// at which the pacer took the input until a picture shows what the game did with it,
// the pacer syncs in short steps and shows that picture at once.
#pragma once
#include <cstdint>

#include "platform/Machine.h"

namespace krox::sdl {

struct InputAnswer {
  // Input whose effect has not shown after this much machine time is no longer waited for.
  static constexpr uint64_t kWithinUs = 250000;

  bool active = false;
  bool handled = false;           // the game has taken the input
  uint64_t sinceUs = 0;           // machine time when the pacer took it
  uint64_t generationBefore = 0;  // video generation at the sync before it was handled

  // Input taken at machine time `nowUs`: an answer begins, or the one under way waits
  // for this input too.
  void Begin(uint64_t nowUs) {
    if (!active) *this = InputAnswer{true, false, nowUs, 0};
    handled = false;
  }
  // At a sync: whether the game has taken the input (the machine's inbox and keyboard
  // buffer are empty); `lastGeneration` is the video generation at the sync before.
  // An answer that has waited too long ends (nothing to see: a key that does nothing).
  bool Handled(const Machine& machine, uint64_t nowUs, uint64_t lastGeneration) {
    if (nowUs - sinceUs > kWithinUs) {
      active = false;
      return false;
    }
    if (!handled) {
      const Keyboard& keys = machine.keyboard;
      if (machine.InputWaiting() || !keys.Empty() || keys.pendingScan >= 0) return false;
      handled = true;
      generationBefore = lastGeneration;
    }
    return true;
  }
  // Whether the picture has changed since the game took the input.
  bool Drawn(const Machine& machine) const {
    return machine.video.generation() != generationBefore;
  }
};

}  // namespace krox::sdl
