// Events other threads hand to the event loop (the game thread's frames and its
// end), stopped for good once the window is going. SDL wakes a waiting loop with an
// X event sent to the window over a connection of its own; one that reaches the X
// server after the window is gone is an X protocol error.
#pragma once
#include <SDL.h>

#include <mutex>

namespace krox::desktop {

class EventPost {
 public:
  // Any thread: pushes an event of `type`, unless Close was called.
  void Push(Uint32 type);
  // Main thread, before the window goes: no event is pushed from here on, and every
  // push before has returned.
  void Close();

 private:
  std::mutex mutex_;
  bool closed_ = false;
};

}  // namespace krox::desktop
