// How krox uses Xlib: from two threads, and with X protocol errors told, not fatal
// (Xlib's default handler ends the process on any error, also one about a window
// that is already gone while the program quits).
#pragma once
#include <SDL.h>

namespace krox::desktop {

// Lets threads share an X connection; before any other Xlib call (SDL's too).
void InitXThreads();
// Installs the handler that writes one line per error on standard error and goes
// on. Call once SDL's video is up (where there is no X11, nothing happens).
void LogXErrors();
// Waits until the X server has handled every request sent so far on `window`'s
// display, so that whatever was sent before reaches the window before it goes.
void SettleX(SDL_Window* window);

}  // namespace krox::desktop
