// What SDL cannot tell about the desktop: whether a window manager that takes
// fullscreen requests runs. Without one, SDL's desktop fullscreen only pretends
// (it takes the display's size for the window while the window stays as it was), so
// the presenter makes the window cover the display itself.
#pragma once
#include <SDL.h>

namespace krox::desktop {

// True when the window's desktop has a window manager that handles fullscreen
// requests (on X11 one that announces itself by the EWMH check window), and on every
// desktop other than X11.
bool FullscreenManaged(SDL_Window* window);

}  // namespace krox::desktop
