// The page's keys, text and mouse as machine input, the way the desktop takes them
// (host/sdl/Input.h). The page keeps F11 and Alt+Enter (fullscreen) for itself.
#pragma once
#include "host/sdl/Input.h"
#include "platform/Machine.h"

namespace krox::web {

class WebInput {
 public:
  explicit WebInput(Machine& machine);

  // Moves the events waiting in SDL's queue into the machine's inbox; whether any came.
  bool Pump();

 private:
  sdl::Input input_;
};

}  // namespace krox::web
