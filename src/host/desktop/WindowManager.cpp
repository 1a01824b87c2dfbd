// SPDX-License-Identifier: GPL-2.0-or-later
// Whether a window manager takes fullscreen requests (the EWMH check, x11/X11.cpp);
// fitting a window with its frame into a display.
#include "host/desktop/WindowManager.h"

#include <algorithm>

#include "host/desktop/x11/X11.h"

namespace krox::desktop {

bool FullscreenManaged(SDL_Window* window) { return x11::FullscreenManaged(window); }

SDL_Rect FitInto(SDL_Rect window, const WindowFrame& frame, const SDL_Rect& usable, bool shrink,
                 int minW, int minH) {
  const int roomW = usable.w - frame.left - frame.right;
  const int roomH = usable.h - frame.top - frame.bottom;
  if (shrink) {
    window.w = std::max(std::min(window.w, roomW), minW);
    window.h = std::max(std::min(window.h, roomH), minH);
  }
  const int outerW = window.w + frame.left + frame.right;
  const int outerH = window.h + frame.top + frame.bottom;
  // Off the right or lower edge: moved back; then off the left or upper edge (a
  // window larger than the display keeps its title bar on it).
  window.x = std::max(std::min(window.x, usable.x + usable.w - outerW), usable.x);
  window.y = std::max(std::min(window.y, usable.y + usable.h - outerH), usable.y);
  return window;
}

}  // namespace krox::desktop
