// SPDX-License-Identifier: GPL-2.0-or-later
// Quit signals as a flag the event loop reads.
#include "host/desktop/QuitSignals.h"

#include <SDL.h>

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>

namespace krox::desktop {

namespace {

std::atomic<bool> quitSignal{false};
std::atomic<int> wakeFd{-1};
// Both are used in a signal handler.
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

void OnQuitSignal(int) {
  quitSignal.store(true);
  if (const int fd = wakeFd.load(); fd >= 0) {
    const int saved = errno;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = write(fd, &one, sizeof one);
    errno = saved;
  }
}

}  // namespace

void CatchQuitSignals() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  struct sigaction quit {};
  quit.sa_handler = OnQuitSignal;
  sigemptyset(&quit.sa_mask);
  quit.sa_flags = SA_RESTART;
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaction(signal, &quit, nullptr);
}

bool QuitSignalled() { return quitSignal.load(); }

void WakeOnQuitSignal(int eventFd) {
  wakeFd.store(eventFd);
  if (eventFd >= 0 && quitSignal.load()) OnQuitSignal(0);  // one that came before
}

}  // namespace krox::desktop
