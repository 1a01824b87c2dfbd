// SPDX-License-Identifier: GPL-2.0-or-later
// One poll for the X connection and the other threads' wakes.
#include "host/desktop/HostWait.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "host/desktop/x11/X11.h"

namespace krox::desktop {

HostWait::HostWait(SDL_Window* window) {
  void* display = x11::DisplayOf(window);
  if (!display) return;
  wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (wakeFd_ < 0) return;
  display_ = display;
  xFd_ = x11::ConnectionFd(display);
}

HostWait::~HostWait() {
  if (wakeFd_ >= 0) close(wakeFd_);
}

void HostWait::Wake() {
  if (wakeFd_ < 0) return;  // SDL's wait: the event pushed beside wakes it
  const uint64_t one = 1;
  [[maybe_unused]] const ssize_t n = write(wakeFd_, &one, sizeof one);
}

void HostWait::Wait(int timeoutMs) {
  if (display_) {
    // While controllers are open SDL reads them at every pump; it looks every millisecond.
    if (SDL_NumJoysticks() > 0) timeoutMs = timeoutMs < 0 ? 1 : std::min(timeoutMs, 1);
    // The pump that is due waits for the next wake (a frame's, most often) unless
    // the loop would sleep longer than the interval.
    if (timeoutMs < 0 || timeoutMs > kPumpIntervalMs) timeoutMs = kPumpIntervalMs;
    // Events Xlib already read (while it flushed, or waited for a reply) are not
    // seen by poll: they are taken at once.
    bool input = x11::EventsQueued(display_);
    if (!input) {
      pollfd fds[2] = {{xFd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
      if (poll(fds, 2, timeoutMs) > 0) {
        input = fds[0].revents != 0;
        uint64_t count = 0;
        if (fds[1].revents) {
          [[maybe_unused]] const ssize_t n = read(wakeFd_, &count, sizeof count);
        }
      }
    }
    if (input || SDL_NumJoysticks() > 0 || SDL_GetTicks64() - lastPumpMs_ >= kPumpIntervalMs)
      Pump();
    return;
  }
  SDL_WaitEventTimeout(nullptr, timeoutMs);
  Pump();
}

void HostWait::Pump() {
  SDL_PumpEvents();
  lastPumpMs_ = SDL_GetTicks64();
}

}  // namespace krox::desktop
