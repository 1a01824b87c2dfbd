// SDL's events from the page to machine input.
#include "host/web/WebInput.h"

#include <algorithm>

namespace krox::web {

WebInput::WebInput(Machine& machine)
    : input_({[this, &machine](const InputEvent& e) {
                machine.Post(e);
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
  while (SDL_PollEvent(&e)) taken.any = input_.Handle(e) || taken.any;
  input_.EndBatch();
  taken.action = action_;
  return taken;
}

}  // namespace krox::web
