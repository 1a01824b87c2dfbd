// SPDX-License-Identifier: GPL-2.0-or-later
// Controller buttons and sticks to key words and keypad digits.
#include "host/desktop/GamePads.h"

#include <cstdlib>

namespace krox::desktop {

namespace {

// A stick counts as pushed beyond this deflection, and as back in the middle below
// the second; in between it keeps what it was (no chatter at the edge).
constexpr int kStickPushed = 20000, kStickCentred = 8000;

InputEvent Key(KeyStroke stroke) {
  InputEvent e;
  e.kind = InputEvent::Kind::Key;
  e.key = stroke;
  return e;
}

InputEvent KeypadDigit(int digit) {
  InputEvent e;
  e.kind = InputEvent::Kind::Keypad;
  e.a = digit;
  return e;
}

}  // namespace

// The map owns the open controller handles. Translate takes a pad out of the map as it closes it,
// so no handle is closed twice here.
GamePads::~GamePads() {
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad.controller);
}

void GamePads::Translate(const SDL_Event& e, std::vector<InputEvent>& input) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);  // a device index
      if (!c) break;
      const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
      if (pads_.count(id)) {
        SDL_GameControllerClose(c);  // announced twice: already open
        break;
      }
      pads_[id].controller = c;
      break;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      const auto it = pads_.find(e.cdevice.which);  // an instance id
      if (it == pads_.end()) break;
      SDL_GameControllerClose(it->second.controller);
      pads_.erase(it);
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN: {
      const auto it = pads_.find(e.cbutton.which);
      if (it != pads_.end())
        Button(it->second, static_cast<SDL_GameControllerButton>(e.cbutton.button), input);
      break;
    }
    case SDL_CONTROLLERBUTTONUP: {
      const auto it = pads_.find(e.cbutton.which);
      if (it == pads_.end() || e.cbutton.button != SDL_CONTROLLER_BUTTON_BACK) break;
      Pad& pad = it->second;
      if (pad.backHeld && !pad.chord) input.push_back(Key({0, fileMenuScanCode_}));
      pad.backHeld = pad.chord = false;
      break;
    }
    case SDL_CONTROLLERAXISMOTION: {
      const auto it = pads_.find(e.caxis.which);
      if (it == pads_.end()) break;
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
        Stick(it->second, 0, input);
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_RIGHTX || e.caxis.axis == SDL_CONTROLLER_AXIS_RIGHTY)
        Stick(it->second, 1, input);
      break;
    }
    default: break;
  }
}

void GamePads::Button(Pad& pad, SDL_GameControllerButton button, std::vector<InputEvent>& input) {
  const bool shoulder =
      SDL_GameControllerGetButton(pad.controller, SDL_CONTROLLER_BUTTON_LEFTSHOULDER) ||
      SDL_GameControllerGetButton(pad.controller, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
  // One cell: the keypad digits (the game switches Num Lock on); two cells: the cursor keys.
  const auto jump = [&](int digit, uint8_t cursor) {
    input.push_back(shoulder ? Key(ExtendedKey(cursor)) : KeypadDigit(digit));
  };
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: jump(8, scan::kUp); break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: jump(2, scan::kDown); break;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: jump(4, scan::kLeft); break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: jump(6, scan::kRight); break;
    case SDL_CONTROLLER_BUTTON_A: input.push_back(Key({13, scan::kEnter})); break;
    case SDL_CONTROLLER_BUTTON_B: input.push_back(Key({27, scan::kEsc})); break;
    case SDL_CONTROLLER_BUTTON_START:
      // With Back held: the port menu's chord, nothing for the game.
      if (pad.backHeld) {
        pad.chord = true;
        break;
      }
      input.push_back(Key(CharKey('g')));
      break;
    case SDL_CONTROLLER_BUTTON_BACK:
      pad.backHeld = true;
      pad.chord = false;
      break;
    default: break;
  }
}

// Turns a stick's position into at most one jump per push. pad.sticks remembers the direction
// already answered, because a moving stick sends many axis events.
void GamePads::Stick(Pad& pad, int stick, std::vector<InputEvent>& input) {
  const auto xAxis = stick == 0 ? SDL_CONTROLLER_AXIS_LEFTX : SDL_CONTROLLER_AXIS_RIGHTX;
  const auto yAxis = stick == 0 ? SDL_CONTROLLER_AXIS_LEFTY : SDL_CONTROLLER_AXIS_RIGHTY;
  const int x = SDL_GameControllerGetAxis(pad.controller, xAxis);
  const int y = SDL_GameControllerGetAxis(pad.controller, yAxis);
  Direction& held = pad.sticks[stick];
  // Both axes must be near the middle before the same direction can jump again.
  if (std::abs(x) < kStickCentred && std::abs(y) < kStickCentred) {
    held = Direction::None;
    return;
  }
  // Between the limits nothing changes: after a push to the right, x falling to 12000 and rising
  // to 21000 gives no second jump.
  if (std::abs(x) < kStickPushed && std::abs(y) < kStickPushed) return;
  // The larger deflection wins and a tie goes to the horizontal: x=22000, y=-25000 is Up, as SDL's
  // y grows downwards. At least one axis is 20000 or more here, so the sign tests never meet a
  // zero.
  const Direction d = std::abs(x) >= std::abs(y) ? (x > 0 ? Direction::Right : Direction::Left)
                                                 : (y > 0 ? Direction::Down : Direction::Up);
  // A stick rolled from right to up without passing the middle still jumps, because the direction
  // differs.
  if (d == held) return;  // one jump per push
  held = d;
  // The left stick jumps one cell, the right stick two.
  const bool two = stick == 1;
  switch (d) {
    case Direction::Up: input.push_back(two ? Key(ExtendedKey(scan::kUp)) : KeypadDigit(8)); break;
    case Direction::Down:
      input.push_back(two ? Key(ExtendedKey(scan::kDown)) : KeypadDigit(2));
      break;
    case Direction::Left:
      input.push_back(two ? Key(ExtendedKey(scan::kLeft)) : KeypadDigit(4));
      break;
    case Direction::Right:
      input.push_back(two ? Key(ExtendedKey(scan::kRight)) : KeypadDigit(6));
      break;
    case Direction::None: break;
  }
}

}  // namespace krox::desktop
