// SDL's events from the page to machine input.
#include "host/web/WebInput.h"

#include <algorithm>
#include <cctype>

#include "host/sdl/KeyMap.h"
#include "platform/CodePage437.h"

namespace krox::web {

void WebInput::Pump() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) Handle(e);
}

void WebInput::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN: HandleKey(e.key.keysym); break;
    case SDL_TEXTINPUT: HandleText(e.text.text); break;
    case SDL_MOUSEMOTION: MoveMouse(e.motion.x, e.motion.y); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // The state as of this event (a queued click must press and release).
      const std::optional<uint8_t> after = desktop::ButtonsAfter(e.button, buttons_);
      if (!after) break;
      MoveMouse(e.button.x, e.button.y);
      buttons_ = *after;
      InputEvent b;
      b.kind = InputEvent::Kind::MouseButtons;
      b.a = buttons_;
      machine_.Post(b);
      break;
    }
    default: break;
  }
}

void WebInput::HandleKey(const SDL_Keysym& k) {
  // The page's own keys: Alt+Enter and F11 switch fullscreen.
  if ((k.scancode == SDL_SCANCODE_RETURN && (k.mod & KMOD_ALT)) || k.scancode == SDL_SCANCODE_F11) {
    suppressText_ = true;
    return;
  }
  if (desktop::IsAltGrText(k)) {
    suppressText_ = false;  // the character comes as text
    return;
  }
  const std::optional<InputEvent> e = desktop::TranslateKey(k);
  suppressText_ = e.has_value();
  if (e) machine_.Post(*e);
}


void WebInput::HandleText(const char* utf8) {
  const bool suppressed = suppressText_ || (SDL_GetModState() & (KMOD_CTRL | KMOD_LALT));
  suppressText_ = false;
  if (suppressed) return;
  for (const InputEvent& e : desktop::TypedKeys(utf8)) machine_.Post(e);
}

void WebInput::MoveMouse(int x, int y) {
  // SDL scales the page's coordinates to the canvas's 640 x 350.
  x = std::clamp(x, 0, Video::kWidth - 1);
  y = std::clamp(y, 0, Video::kHeight - 1);
  if (x == mouseX_ && y == mouseY_) return;
  mouseX_ = x;
  mouseY_ = y;
  InputEvent e;
  e.kind = InputEvent::Kind::MouseMove;
  e.a = x;
  e.b = y;
  machine_.Post(e);
}

}  // namespace krox::web
