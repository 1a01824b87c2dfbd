// SPDX-License-Identifier: GPL-2.0-or-later
// The window's keys while it shows a replay (krox --replay FILE): Space pauses and
// goes on, Right or + plays faster (2, 4, 16 times), Left or - slower (down to a
// quarter), N skips to the next game, L to the next level, Esc leaves. The replay's
// own input comes from its record; the player's keys never reach the game.
#pragma once
#include <SDL.h>

#include <atomic>
#include <functional>
#include <string>

#include "host/desktop/DesktopPacer.h"
#include "host/sdl/AudioOut.h"

namespace krox::desktop {

class PlaybackKeys {
 public:
  PlaybackKeys(Machine& machine, DesktopPacer& pacer, sdl::AudioOut* audio);
  // Where the speed is said (a message over the picture).
  void SetSay(std::function<void(const std::string&)> say) { say_ = std::move(say); }
  // Main thread: true when the key was one of the replay's.
  bool Handle(const SDL_KeyboardEvent& key);
  // Any thread: the record is over; its last picture stays until the player leaves.
  void Ended() { ended_.store(true); }
  // The speeds in quarters of real time, slowest first (4: as played).
  static constexpr int kSpeeds[] = {1, 2, 4, 8, 16, 64};

 private:
  void Step(int by);
  Machine& machine_;
  DesktopPacer& pacer_;
  sdl::AudioOut* audio_;
  std::function<void(const std::string&)> say_;
  bool skipping_ = false;
  std::atomic<bool> ended_{false};
};

}  // namespace krox::desktop
