// SPDX-License-Identifier: GPL-2.0-or-later
// Pushing events until the window goes.
#include "host/desktop/EventPost.h"

namespace krox::desktop {

void EventPost::Push(Uint32 type) {
  std::lock_guard lock(mutex_);
  if (closed_) return;
  SDL_Event e{};
  e.type = type;
  SDL_PushEvent(&e);
  wait_.Wake();
}

void EventPost::Close() {
  std::lock_guard lock(mutex_);
  closed_ = true;
}

}  // namespace krox::desktop
