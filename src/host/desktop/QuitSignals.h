// SPDX-License-Identifier: GPL-2.0-or-later
// The signals that end the program from outside: SIGINT, SIGTERM, SIGHUP (the
// terminal closed) and SIGQUIT. Each asks for the host's quit, as closing the window
// does (the top ten saved, exit 0), from the first moment of the program on.
#pragma once

namespace krox::desktop {

// Takes the four signals (SDL is told to leave them alone). Call first thing.
void CatchQuitSignals();
// Whether one of them came. Any thread.
bool QuitSignalled();
// From now on a quit signal also writes to `eventFd` (an eventfd the event loop's
// wait polls), which wakes the loop at once; -1 stops that.
void WakeOnQuitSignal(int eventFd);
// How often the event loop looks, at the latest, whether one came, where the wait
// has no such eventfd (a signal may be taken by any thread, so it need not wake the
// loop's wait).
inline constexpr int kQuitSignalCheckMs = 100;

}  // namespace krox::desktop
