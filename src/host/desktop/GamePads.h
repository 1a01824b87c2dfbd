// SPDX-License-Identifier: GPL-2.0-or-later
// Game controllers (SDL's game controller API) as a player expects them in this game:
// the d-pad jumps one cell (the keypad's 8, 2, 4, 6), the d-pad with a shoulder button
// held or the right stick two cells (the cursor keys), the left stick one cell; A is
// Enter, B is Esc, Start the G key, Back (Select) opens the first menu (its Alt key)
// when it is let go; Back held and Start pressed is the port menu's (PortControls).
// Controllers plugged in while the game runs work as well.
#pragma once
#include <SDL.h>

#include <map>
#include <vector>

#include "platform/Machine.h"

namespace krox::desktop {

class GamePads {
 public:
  // fileMenuScanCode: the scan code of the Alt key that opens the first menu in the
  // program's language.
  explicit GamePads(uint8_t fileMenuScanCode) : fileMenuScanCode_(fileMenuScanCode) {}
  ~GamePads();
  GamePads(const GamePads&) = delete;
  GamePads& operator=(const GamePads&) = delete;

  // Opens and closes controllers as they come and go, and appends to `input` what a
  // controller event means for the machine; other events mean nothing here.
  void Translate(const SDL_Event& e, std::vector<InputEvent>& input);

 private:
  enum class Direction { None, Up, Down, Left, Right };
  struct Pad {
    SDL_GameController* controller = nullptr;
    Direction sticks[2] = {Direction::None, Direction::None};  // left, right
    bool backHeld = false, chord = false;                      // Back is down; Start came meanwhile
  };

  void Button(Pad& pad, SDL_GameControllerButton button, std::vector<InputEvent>& input);
  void Stick(Pad& pad, int stick, std::vector<InputEvent>& input);

  uint8_t fileMenuScanCode_;
  std::map<SDL_JoystickID, Pad> pads_;
};

}  // namespace krox::desktop
