// Quit signals as a flag the event loop reads.
#include "host/desktop/QuitSignals.h"

#include <SDL.h>

#include <atomic>
#include <csignal>

namespace krox::desktop {

namespace {

std::atomic<bool> quitSignal{false};
static_assert(std::atomic<bool>::is_always_lock_free);  // set in a signal handler

void OnQuitSignal(int) { quitSignal.store(true); }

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

}  // namespace krox::desktop
