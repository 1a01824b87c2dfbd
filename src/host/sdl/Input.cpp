// SPDX-License-Identifier: GPL-2.0-or-later
// Host events to machine input.
#include "host/sdl/Input.h"

#include "host/sdl/KeyMap.h"

namespace krox::sdl {

// Sorts SDL events into key, text and mouse paths, which end in InputEvents given to hooks_.post.
// A key press and the text event behind it are tied by suppressText_: HandleKey sets it and
// HandleText uses it up, so one press is not typed twice. Mouse moves and buttons are measured
// against the last state posted, kept in mouse_ and buttons_.
bool Input::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN: HandleKey(e.key); return true;
    case SDL_TEXTINPUT: HandleText(e.text.text); return true;
    case SDL_MOUSEMOTION: MoveMouse(e.motion.x, e.motion.y); return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // The state as of this event (a queued click must press and release).
      const std::optional<uint8_t> after = ButtonsAfter(e.button, buttons_);
      if (!after) return true;
      // The move goes out first, so the button changes at the click's own place even without a
      // motion event before it.
      MoveMouse(e.button.x, e.button.y);
      buttons_ = *after;
      InputEvent b;
      b.kind = InputEvent::Kind::MouseButtons;
      b.a = buttons_;
      hooks_.post(b);
      return true;
    }
    default: return false;
  }
}

void Input::HandleKey(const SDL_KeyboardEvent& key) {
  const SDL_Keysym& k = key.keysym;
  if ((k.scancode == SDL_SCANCODE_RETURN && (k.mod & KMOD_ALT)) || k.scancode == SDL_SCANCODE_F11) {
    if (!key.repeat && hooks_.toggleFullscreen) hooks_.toggleFullscreen();
    suppressText_ = true;
    return;
  }
  if (IsAltGrText(k)) {
    suppressText_ = false;  // the character comes as text
    return;
  }
  const std::optional<InputEvent> e = TranslateKey(k);
  suppressText_ = e.has_value();
  if (e) hooks_.post(*e);
}

void Input::HandleText(const char* utf8) {
  const bool suppressed = suppressText_ || (SDL_GetModState() & (KMOD_CTRL | KMOD_LALT));
  suppressText_ = false;
  if (suppressed) return;
  for (const InputEvent& e : TypedKeys(utf8)) hooks_.post(e);
}

void Input::MoveMouse(int x, int y) {
  const SDL_Point p = hooks_.pagePoint(x, y);
  // Several window points can fall on one page pixel; only a change of pixel is posted.
  if (p.x == mouse_.x && p.y == mouse_.y) return;
  mouse_ = p;
  InputEvent e;
  e.kind = InputEvent::Kind::MouseMove;
  e.a = p.x;
  e.b = p.y;
  hooks_.post(e);
}

}  // namespace krox::sdl
