// Game controllers (SDL's game controller API) as a player expects them in this game:
// the d-pad jumps one cell (the keypad's 8, 2, 4, 6), the d-pad with a shoulder button
// held or the right stick two cells (the cursor keys), the left stick one cell; A is
// Enter, B is Esc, Start the G key, Back (Select) opens the "Datei" menu (Alt-D).
// Controllers plugged in while the game runs work as well.
#pragma once
#include <SDL.h>

#include <map>
#include <vector>

#include "platform/Machine.h"

namespace krox::desktop {

class GamePads {
 public:
  GamePads() = default;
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
  };

  void Button(Pad& pad, SDL_GameControllerButton button, std::vector<InputEvent>& input);
  void Stick(Pad& pad, int stick, std::vector<InputEvent>& input);

  std::map<SDL_JoystickID, Pad> pads_;
};

}  // namespace krox::desktop
