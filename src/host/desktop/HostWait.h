// SPDX-License-Identifier: GPL-2.0-or-later
// The event loop's sleep. SDL's own wait pumps its event sources several times a
// wake (each pump asks the X server's socket, the controllers and the input method
// for news) and is woken by other threads through an X event that travels through
// the X server. On X11 this sleeps in one poll on the X connection and an eventfd of
// our own, which other threads write, and pumps SDL
// only when the X connection has input, when controllers are open (SDL looks at them
// every millisecond), and for its other sources (a game controller plugged in) at
// the first wake kPumpIntervalMs after the last pump (it sleeps no longer than
// that). An input method's text comes in the pump of its key.
// Elsewhere (Wayland) SDL's wait is kept.
#pragma once
#include <SDL.h>

#include <cstdint>

namespace krox::desktop {

class HostWait {
 public:
  static constexpr int kPumpIntervalMs = 500;

  explicit HostWait(SDL_Window* window);
  ~HostWait();
  HostWait(const HostWait&) = delete;
  HostWait& operator=(const HostWait&) = delete;

  // Any thread: the loop's current or next wait returns at once.
  void Wake();
  // The eventfd that wakes it, for a signal handler to write (-1 for SDL's wait).
  int eventFd() const { return wakeFd_; }
  // Main thread: sleeps until host input, a Wake or `timeoutMs` (-1: no limit), then
  // brings SDL's pending events into its queue (SDL_PeepEvents takes them from there).
  void Wait(int timeoutMs);

 private:
  void Pump();

  void* display_ = nullptr;  // the X connection (Display*), or null for SDL's wait
  int xFd_ = -1;
  int wakeFd_ = -1;
  uint64_t lastPumpMs_ = 0;
};

}  // namespace krox::desktop
