// One poll for the X connection and the other threads' wakes.
#include "host/desktop/HostWait.h"

#include <SDL_syswm.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#if defined(SDL_VIDEO_DRIVER_X11) && defined(KROX_HAVE_X11)
#include <X11/Xlib.h>
#define KROX_X_WAIT 1
#endif

namespace krox::desktop {

HostWait::HostWait(SDL_Window* window) {
#ifdef KROX_X_WAIT
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (wakeFd_ < 0) return;
  display_ = info.info.x11.display;
  xFd_ = ConnectionNumber(info.info.x11.display);
#else
  (void)window;
#endif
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
#ifdef KROX_X_WAIT
  if (display_) {
    auto* display = static_cast<Display*>(display_);
    // While controllers are open SDL reads them at every pump; it looks every millisecond.
    if (SDL_NumJoysticks() > 0) timeoutMs = timeoutMs < 0 ? 1 : std::min(timeoutMs, 1);
    // The pump that is due waits for the next wake (a frame's, most often) unless
    // the loop would sleep longer than the interval.
    if (timeoutMs < 0 || timeoutMs > kPumpIntervalMs) timeoutMs = kPumpIntervalMs;
    // Events Xlib already read (while it flushed, or waited for a reply) are not
    // seen by poll: they are taken at once.
    bool input = XQLength(display) > 0;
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
#endif
  SDL_WaitEventTimeout(nullptr, timeoutMs);
  Pump();
}

void HostWait::Pump() {
  SDL_PumpEvents();
  lastPumpMs_ = SDL_GetTicks64();
}

}  // namespace krox::desktop
