// The host's keys as BIOS key words: the keys that type no text (Enter, Esc, cursor
// and function keys, Alt and Ctrl combinations, the keypad). Typed characters come
// through text input instead (see platform/CodePage437.h).
#pragma once
#include <SDL.h>

#include <optional>

#include "platform/Machine.h"

namespace krox::desktop {

// The input a key press (or its repeat) makes; nothing for keys that only type text
// or that the host keeps for itself.
std::optional<InputEvent> TranslateKey(const SDL_Keysym& key);

}  // namespace krox::desktop
