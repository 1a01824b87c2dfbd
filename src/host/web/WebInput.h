// SPDX-License-Identifier: GPL-2.0-or-later
// The page's keys, text and mouse as machine input, the way the desktop takes them
// (host/sdl/Input.h). The page keeps F11 and Alt+Enter (fullscreen) for itself, the
// port menu F12, Shift+F12 and everything while it is open.
#pragma once
#include "host/sdl/Input.h"
#include "host/sdl/PortControls.h"
#include "platform/Machine.h"

namespace krox::web {

class WebInput {
 public:
  // What one look at SDL's queue brought.
  struct Taken {
    bool any = false;     // a key, text or mouse event (also one the machine does not see)
    bool action = false;  // a key or a button for the machine (pointer moves are none)
  };

  explicit WebInput(Machine& machine);
  // The port menu, which takes its events first (and every one while it is open).
  void SetPort(sdl::PortControls* port) { port_ = port; }

  // Moves the events waiting in SDL's queue into the machine's inbox.
  Taken Pump();

 private:
  sdl::Input input_;
  sdl::PortControls* port_ = nullptr;
  bool action_ = false;  // the batch being taken posted a key or a button
};

}  // namespace krox::web
