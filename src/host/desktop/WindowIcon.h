// SPDX-License-Identifier: GPL-2.0-or-later
// The window's icon: the picture krox-icon draws at build time with the game's code.
#pragma once
#include <SDL.h>

namespace krox::desktop {

void SetWindowIcon(SDL_Window* window);

}  // namespace krox::desktop
