// SDL's events from the page to machine input.
#include "host/web/WebInput.h"

#include <algorithm>

namespace krox::web {

WebInput::WebInput(Machine& machine)
    : input_({[&machine](const InputEvent& e) { machine.Post(e); },
              [](int x, int y) {
                // SDL scales the page's coordinates to the canvas's 640 x 350.
                return SDL_Point{std::clamp(x, 0, Video::kWidth - 1),
                                 std::clamp(y, 0, Video::kHeight - 1)};
              },
              {}}) {}

bool WebInput::Pump() {
  SDL_Event e;
  bool any = false;
  while (SDL_PollEvent(&e)) any = input_.Handle(e) || any;
  input_.EndBatch();
  return any;
}

}  // namespace krox::web
