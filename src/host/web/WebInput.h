// The page's keys, text and mouse as machine input, the way the desktop takes them:
// keys that type no text become BIOS key words (the desktop's key map), typed
// characters come through text input, the keypad goes by the emulated Num Lock.
// The page keeps F11 and Alt+Enter (fullscreen) for itself.
#pragma once
#include <SDL.h>

#include "platform/Machine.h"

namespace krox::web {

class WebInput {
 public:
  explicit WebInput(Machine& machine) : machine_(machine) {}

  // Moves the events waiting in SDL's queue into the machine's inbox.
  void Pump();

 private:
  void Handle(const SDL_Event& e);
  void HandleKey(const SDL_Keysym& key);
  void HandleText(const char* utf8);
  void MoveMouse(int x, int y);

  Machine& machine_;
  // The text event that follows a key already sent as a key word is dropped.
  bool suppressText_ = false;
  int mouseX_ = -1, mouseY_ = -1;
  uint8_t buttons_ = 0;
};

}  // namespace krox::web
