// SPDX-License-Identifier: GPL-2.0-or-later
// Host events to the port menu, and the overlay it and the messages draw.
#include "host/sdl/PortControls.h"

#include <utility>

namespace krox::sdl {

using page::MenuKey;
using page::PortAction;

// Lets a menu take SDL events before the game does: Handle returns true for an event taken here.
// Keys, clicks and pad buttons go to menu_, whose PortAction answer Do carries out, while Toggle
// opens and closes the menu and halts the machine in between. Each visible change ends in Redraw,
// which builds the overlay anew from message_ and menu_.
PortControls::PortControls(Hooks hooks, const page::PortState& state)
    : hooks_(std::move(hooks)), state_(state) {}

// Only Start's press is looked at, so Back must already be held; pressing Back second makes no
// chord. A controller that SDL does not have open gives null, and so no chord.
bool PortControls::IsMenuChord(const SDL_ControllerButtonEvent& b) {
  if (b.button != SDL_CONTROLLER_BUTTON_START) return false;
  SDL_GameController* c = SDL_GameControllerFromInstanceID(b.which);
  return c && SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_BACK);
}

bool PortControls::Handle(const SDL_Event& e, double nowMs) {
  Tick(nowMs);
  switch (e.type) {
    case SDL_KEYDOWN: return HandleKey(e.key);
    case SDL_KEYUP: return menu_.open();
    case SDL_TEXTINPUT:
    case SDL_TEXTEDITING: {
      // The flag outlives the menu by one text event, so the character of a key that just closed
      // the menu stays out of the game.
      const bool taken = menu_.open() || swallowText_;
      swallowText_ = false;
      return taken;
    }
    case SDL_MOUSEMOTION:
      if (!menu_.open()) return false;
      {
        const SDL_Point p = hooks_.pagePoint(e.motion.x, e.motion.y);
        const size_t before = menu_.selected();
        menu_.Point(p.x, p.y);
        if (menu_.selected() != before) Redraw();
      }
      return true;
    case SDL_MOUSEBUTTONDOWN:
      if (!menu_.open()) return false;
      if (e.button.button == SDL_BUTTON_LEFT) buttonDown_ = true;
      return true;
    case SDL_MOUSEBUTTONUP: {
      if (!menu_.open()) {
        // Left button down in the menu, Escape, button up: the release arrives with the menu
        // closed and is still taken, or the game would get a release without its press.
        const bool ours = buttonDown_;
        buttonDown_ = false;
        return ours;
      }
      if (e.button.button != SDL_BUTTON_LEFT) return true;
      buttonDown_ = false;
      const SDL_Point p = hooks_.pagePoint(e.button.x, e.button.y);
      Do(menu_.Click(p.x, p.y));
      return true;
    }
    case SDL_MOUSEWHEEL: return menu_.open();
    case SDL_CONTROLLERBUTTONDOWN: return HandlePad(e.cbutton);
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION: return menu_.open();
    default: return false;
  }
}

bool PortControls::HandleKey(const SDL_KeyboardEvent& key) {
  const SDL_Keysym& k = key.keysym;
  const bool shift = k.mod & KMOD_SHIFT;
  const bool otherMods = k.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI);
  if (k.scancode == SDL_SCANCODE_F12 && !otherMods) {
    swallowText_ = true;
    // A held F12 would otherwise flip the menu open and shut with each repeat.
    if (key.repeat) return true;
    if (shift) {
      if (menu_.open()) Toggle();
      hooks_.act(PortAction::Screenshot);
    } else {
      Toggle();
    }
    return true;
  }
  if (!menu_.open()) {
    // F12 types no text, so its flag may still be set; left alone, it would eat this key's
    // character.
    swallowText_ = false;
    return false;
  }
  swallowText_ = true;
  MenuKey m;
  switch (k.scancode) {
    case SDL_SCANCODE_UP:
    case SDL_SCANCODE_KP_8: m = MenuKey::Up; break;
    case SDL_SCANCODE_DOWN:
    case SDL_SCANCODE_KP_2:
    case SDL_SCANCODE_TAB: m = MenuKey::Down; break;
    case SDL_SCANCODE_LEFT:
    case SDL_SCANCODE_KP_4: m = MenuKey::Left; break;
    case SDL_SCANCODE_RIGHT:
    case SDL_SCANCODE_KP_6: m = MenuKey::Right; break;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
    case SDL_SCANCODE_SPACE: m = MenuKey::Activate; break;
    case SDL_SCANCODE_ESCAPE: m = MenuKey::Close; break;
    case SDL_SCANCODE_DELETE: m = MenuKey::Delete; break;
    default:
      // Any other key does nothing here, except on the keys page, which it leaves.
      if (!menu_.keysPage()) return true;
      m = MenuKey::Close;
      break;
  }
  Do(menu_.Key(m));
  return true;
}

bool PortControls::HandlePad(const SDL_ControllerButtonEvent& b) {
  // Tested before the open menu's own buttons, so the chord works in both states; Start alone only
  // closes.
  if (IsMenuChord(b)) {
    Toggle();
    return true;
  }
  if (!menu_.open()) return false;
  switch (b.button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: Do(menu_.Key(MenuKey::Up)); break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: Do(menu_.Key(MenuKey::Down)); break;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: Do(menu_.Key(MenuKey::Left)); break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: Do(menu_.Key(MenuKey::Right)); break;
    case SDL_CONTROLLER_BUTTON_A: Do(menu_.Key(MenuKey::Activate)); break;
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_START: Do(menu_.Key(MenuKey::Close)); break;
    default: break;
  }
  return true;
}

// Flips whatever state it finds, so callers that mean to close must call it while the menu is
// still open.
void PortControls::Toggle() {
  if (menu_.open()) {
    menu_.Close();
    hooks_.halt(false);
  } else {
    menu_.Open(state_);
    hooks_.halt(true);
  }
  Redraw();
}

void PortControls::Do(PortAction action) {
  switch (action) {
    case PortAction::None: break;
    case PortAction::Close: Toggle(); return;
    case PortAction::Screenshot:
    case PortAction::WatchReplay:
    case PortAction::Quit:
      // The game's picture without the menu; the game's own quit question.
      Toggle();
      hooks_.act(action);
      return;
    default: hooks_.act(action); break;
  }
  // Reached for None too: an arrow key can move the selection without asking for an action.
  Redraw();
}

void PortControls::SetState(const page::PortState& state) {
  // The copy serves the next opening and the message's drawing; Update passes the same state to
  // the menu now.
  state_ = state;
  menu_.Update(state);
  Redraw();
}

void PortControls::SetReplays(const std::vector<std::string>& labels) {
  menu_.SetReplays(labels);
  Redraw();
}

void PortControls::Say(const std::string& utf8, double nowMs) {
  message_.Show(utf8, nowMs);
  Redraw();
}

// No timer runs here: an expired message stays on screen until the next event or an outside call
// comes through.
void PortControls::Tick(double nowMs) {
  if (message_.Expire(nowMs)) Redraw();
}

void PortControls::Redraw() {
  overlay_.Clear();
  message_.Draw(overlay_, state_.touch ? 2 : 1);
  menu_.Draw(overlay_);
  // The one hook that may be empty; the others are called unchecked, and an empty std::function
  // throws.
  if (hooks_.changed) hooks_.changed();
}

}  // namespace krox::sdl
