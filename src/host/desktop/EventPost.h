// SPDX-License-Identifier: GPL-2.0-or-later
// Events other threads hand to the event loop (the game thread's frames and its
// end), stopped for good once the window is going. The loop's HostWait is woken
// beside; where SDL's own wait is kept, SDL wakes it with an X event sent to the
// window over a connection of its own, and one that reaches the X server after the
// window is gone is an X protocol error.
#pragma once
#include <SDL.h>

#include <mutex>

#include "host/desktop/HostWait.h"

namespace krox::desktop {

class EventPost {
 public:
  explicit EventPost(HostWait& wait) : wait_(wait) {}

  // Any thread: pushes an event of `type`, unless Close was called.
  void Push(Uint32 type);
  // Main thread, before the window goes: no event is pushed from here on, and every
  // push before has returned.
  void Close();

 private:
  HostWait& wait_;
  std::mutex mutex_;
  bool closed_ = false;
};

}  // namespace krox::desktop
