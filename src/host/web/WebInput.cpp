// SPDX-License-Identifier: GPL-2.0-or-later
// SDL's events from the page to machine input.
#include "host/web/WebInput.h"

#include <emscripten.h>

#include <algorithm>

namespace krox::web {

WebInput::WebInput(Machine& machine)
    : input_({[this, &machine](const InputEvent& e) {
                machine.Post(e);
                // The OR keeps an earlier key or button when a pointer move follows in the same
                // batch.
                action_ = action_ || e.kind != InputEvent::Kind::MouseMove;
              },
              [](int x, int y) {
                // SDL scales the page's coordinates to the canvas's 640 x 350.
                return SDL_Point{std::clamp(x, 0, Video::kWidth - 1),
                                 std::clamp(y, 0, Video::kHeight - 1)};
              },
              {}}) {}

WebInput::Taken WebInput::Pump() {
  SDL_Event e;
  Taken taken;
  action_ = false;
  const double now = emscripten_get_now();
  if (port_) port_->Tick(now);
  while (SDL_PollEvent(&e)) {
    // An event taken here sets any but not action_, so WebPacer::TakeInput notes the input and
    // begins no answer for it.
    if (port_ && port_->Handle(e, now)) {
      if (e.type == SDL_KEYDOWN) input_.KeyTaken();
      taken.any = true;
      continue;
    }
    // Handle stands left of the || so that it runs for each event; the other way round, one taken
    // event would keep the later ones from input_.
    taken.any = input_.Handle(e) || taken.any;
  }
  input_.EndBatch();
  if (port_) port_->EndBatch();
  taken.action = action_;
  return taken;
}

}  // namespace krox::web
