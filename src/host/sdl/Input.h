// SPDX-License-Identifier: GPL-2.0-or-later
// SDL's key, text and mouse events as machine input, the same in the desktop's window
// and on the browser's canvas: keys that type no text become BIOS key words (KeyMap.h),
// typed characters come through text input, buttons and moves go to the mouse driver.
#pragma once
#include <SDL.h>

#include <functional>
#include <utility>

#include "platform/Machine.h"

namespace krox::sdl {

class Input {
 public:
  struct Hooks {
    // Hands a piece of input to the machine.
    std::function<void(const InputEvent&)> post;
    // The page pixel (0-639, 0-349) under a point of the window.
    std::function<SDL_Point(int x, int y)> pagePoint;
    // Alt+Enter and F11 switch fullscreen: the host's own keys, which the game never
    // sees. Empty: the host switches elsewhere (the browser page does it itself).
    std::function<void()> toggleFullscreen;
  };

  explicit Input(Hooks hooks) : hooks_(std::move(hooks)) {}

  // Takes a key, text or mouse event; false for any other event.
  bool Handle(const SDL_Event& e);
  // The pointer at this window point (also when the picture moved under it).
  void MoveMouse(int x, int y);
  // The host took a key itself: the text event that may follow it is dropped too.
  void KeyTaken() { suppressText_ = true; }
  // A batch of events is taken: a key's text comes in the same batch as the key (a
  // browser sends both in one go), so text after it (a phone's keyboard sends text
  // without keys) is typed.
  void EndBatch() { suppressText_ = false; }

 private:
  void HandleKey(const SDL_KeyboardEvent& key);
  void HandleText(const char* utf8);

  Hooks hooks_;
  // The text event that follows a key already sent as a key word is dropped.
  bool suppressText_ = false;
  SDL_Point mouse_{-1, -1};
  uint8_t buttons_ = 0;
};

}  // namespace krox::sdl
