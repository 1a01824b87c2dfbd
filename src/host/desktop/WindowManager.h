// SPDX-License-Identifier: GPL-2.0-or-later
// What SDL cannot tell about the desktop: whether a window manager that takes
// fullscreen requests runs. Without one, SDL's desktop fullscreen only pretends
// (it takes the display's size for the window while the window stays as it was), so
// the presenter makes the window cover the display itself. And where a window with
// its frame fits on a display.
#pragma once
#include <SDL.h>

namespace krox::desktop {

// True when the window's desktop has a window manager that handles fullscreen
// requests (on X11 one that announces itself by the EWMH check window), and on every
// desktop other than X11.
bool FullscreenManaged(SDL_Window* window);

// The frame around a window (title bar, borders), 0 without a window manager.
struct WindowFrame {
  int top = 0, left = 0, bottom = 0, right = 0;
};
// `window` (x, y the frame's corner, w, h the window's own size) moved and, with
// `shrink`, made smaller (down to `minW` x `minH`) so that the window with its frame
// lies inside `usable`.
SDL_Rect FitInto(SDL_Rect window, const WindowFrame& frame, const SDL_Rect& usable, bool shrink,
                 int minW, int minH);

}  // namespace krox::desktop
