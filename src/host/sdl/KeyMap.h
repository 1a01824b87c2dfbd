// SPDX-License-Identifier: GPL-2.0-or-later
// The host's keys as BIOS key words: the keys that type no text (Enter, Esc, cursor
// and function keys, Alt and Ctrl combinations, the keypad). Typed characters come
// through text input instead (see platform/CodePage437.h).
#pragma once
#include <SDL.h>

#include <optional>
#include <vector>

#include "platform/Machine.h"

namespace krox::sdl {

// The input a key press (or its repeat) makes; nothing for keys that only type text
// or that the host keeps for itself.
std::optional<InputEvent> TranslateKey(const SDL_Keysym& key);

// Whether a key press is AltGr typing a character that the text event right behind
// it carries (then the press itself makes no input).
bool IsAltGrText(const SDL_Keysym& key);

// The key strokes of typed text (UTF-8), as code page 437 characters; characters
// that code page 437 lacks are left out.
std::vector<InputEvent> TypedKeys(const char* utf8);

// The mouse driver's button mask (1 left, 2 right, 4 middle) after a button event;
// nothing for buttons the driver does not know.
std::optional<uint8_t> ButtonsAfter(const SDL_MouseButtonEvent& event, uint8_t buttons);

}  // namespace krox::sdl
