// SPDX-License-Identifier: GPL-2.0-or-later
// The generated icon pixels handed to SDL.
#include "host/desktop/WindowIcon.h"

#include "host/desktop/KroxIcon.h"

namespace krox::desktop {

void SetWindowIcon(SDL_Window* window) {
  // SDL copies the pixels; the surface only lends them for the call.
  SDL_Surface* icon =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(kIconPixels), kIconSize, kIconSize,
                                         32, kIconSize * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!icon) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

}  // namespace krox::desktop
