// SPDX-License-Identifier: GPL-2.0-or-later
// Key presses to BIOS key words, as the PC keyboard and BIOS make them.
#include "host/sdl/KeyMap.h"

#include <cctype>

#include "platform/CodePage437.h"

namespace krox::sdl {

namespace {

InputEvent KeyEvent(KeyStroke stroke) {
  InputEvent e;
  e.kind = InputEvent::Kind::Key;
  e.key = stroke;
  return e;
}

// The letter a key carries in the host's layout, else the letter of its position.
char LetterOf(const SDL_Keysym& key) {
  if (key.sym >= SDLK_a && key.sym <= SDLK_z) return static_cast<char>('A' + (key.sym - SDLK_a));
  if (key.scancode >= SDL_SCANCODE_A && key.scancode <= SDL_SCANCODE_Z)
    return static_cast<char>('A' + (key.scancode - SDL_SCANCODE_A));
  return 0;
}

// Function key number 1-12, 0 for other keys.
int FunctionNumber(SDL_Scancode s) {
  if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12) return 1 + (s - SDL_SCANCODE_F1);
  return 0;
}

// F1-F10 plain 59-68, Shift 84-93, Ctrl 94-103, Alt 104-113; F11/F12 plain 133/134,
// Shift 135/136, Ctrl 137/138, Alt 139/140.
uint8_t FunctionScan(int n, bool shift, bool ctrl, bool alt) {
  if (n <= 10) {
    const int base = alt ? 104 : ctrl ? 94 : shift ? 84 : scan::kF1;
    return static_cast<uint8_t>(base + n - 1);
  }
  const int base = alt ? 139 : ctrl ? 137 : shift ? 135 : scan::kF11;
  return static_cast<uint8_t>(base + n - 11);
}

// Scan codes of the gray cursor and editing keys.
uint8_t EditingScan(SDL_Scancode s) {
  switch (s) {
    case SDL_SCANCODE_UP: return scan::kUp;
    case SDL_SCANCODE_DOWN: return scan::kDown;
    case SDL_SCANCODE_LEFT: return scan::kLeft;
    case SDL_SCANCODE_RIGHT: return scan::kRight;
    case SDL_SCANCODE_HOME: return scan::kHome;
    case SDL_SCANCODE_END: return scan::kEnd;
    case SDL_SCANCODE_PAGEUP: return scan::kPgUp;
    case SDL_SCANCODE_PAGEDOWN: return scan::kPgDn;
    case SDL_SCANCODE_INSERT: return scan::kIns;
    case SDL_SCANCODE_DELETE: return scan::kDel;
    default: return 0;
  }
}

// Keypad digit 0-9, -1 for other keys.
int KeypadDigit(SDL_Scancode s) {
  if (s == SDL_SCANCODE_KP_0) return 0;
  if (s >= SDL_SCANCODE_KP_1 && s <= SDL_SCANCODE_KP_9) return 1 + (s - SDL_SCANCODE_KP_1);
  return -1;
}

}  // namespace

std::optional<InputEvent> TranslateKey(const SDL_Keysym& key) {
  const bool shift = key.mod & KMOD_SHIFT;
  const bool ctrl = key.mod & KMOD_CTRL;
  const bool alt = key.mod & KMOD_ALT;
  const SDL_Scancode s = key.scancode;

  if (const int n = FunctionNumber(s))
    return KeyEvent(ExtendedKey(FunctionScan(n, shift, ctrl, alt)));
  if (const uint8_t e = EditingScan(s)) return KeyEvent(ExtendedKey(e));
  // The keypad by the emulated Num Lock, whatever the host's says.
  if (const int digit = KeypadDigit(s); digit >= 0) {
    InputEvent e;
    e.kind = InputEvent::Kind::Keypad;
    e.a = digit;
    return e;
  }
  switch (s) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return KeyEvent({13, scan::kEnter});
    case SDL_SCANCODE_ESCAPE: return KeyEvent({27, scan::kEsc});
    case SDL_SCANCODE_BACKSPACE: return KeyEvent({8, scan::kBackspace});
    case SDL_SCANCODE_TAB:
      return KeyEvent(shift ? ExtendedKey(scan::kTab) : KeyStroke{9, scan::kTab});
    case SDL_SCANCODE_PAUSE:
      if (ctrl) {
        InputEvent e;
        e.kind = InputEvent::Kind::CtrlBreak;
        return e;
      }
      return std::nullopt;
    default: break;
  }
  if (alt) {
    if (const char letter = LetterOf(key)) return KeyEvent(AltKey(letter));
    // Alt-1 ... Alt-0 are 120-129.
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_0)
      return KeyEvent(ExtendedKey(static_cast<uint8_t>(120 + (s - SDL_SCANCODE_1))));
    return std::nullopt;
  }
  if (ctrl) {
    if (const char letter = LetterOf(key)) return KeyEvent(CtrlKey(letter));
  }
  return std::nullopt;
}

bool IsAltGrText(const SDL_Keysym& k) {
  // Right Alt is AltGr on many layouts: it types a character (AltGr+Q '@' on a German
  // layout) that the text event right behind the key press carries. Right Alt with a
  // key that types its own character (the US layout) is Alt.
  if (!(k.mod & KMOD_RALT) || (k.mod & (KMOD_LALT | KMOD_CTRL))) return false;
  SDL_Event next;
  if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT) != 1) return false;
  const auto first = static_cast<unsigned char>(next.text.text[0]);
  if (first == 0) return false;
  if (next.text.text[1] == 0 && first < 0x80 && k.sym < 0x80 &&
      std::tolower(first) == std::tolower(static_cast<int>(k.sym)))
    return false;
  return true;
}

std::vector<InputEvent> TypedKeys(const char* utf8) {
  std::vector<InputEvent> keys;
  for (const char typed : TypedCp437(utf8)) {
    InputEvent e;
    e.kind = InputEvent::Kind::Key;
    e.key = CharKey(static_cast<uint8_t>(typed));
    keys.push_back(e);
  }
  return keys;
}

std::optional<uint8_t> ButtonsAfter(const SDL_MouseButtonEvent& event, uint8_t buttons) {
  uint8_t bit = 0;
  switch (event.button) {
    case SDL_BUTTON_LEFT: bit = 1; break;
    case SDL_BUTTON_RIGHT: bit = 2; break;
    case SDL_BUTTON_MIDDLE: bit = 4; break;
    default: return std::nullopt;
  }
  return static_cast<uint8_t>(event.type == SDL_MOUSEBUTTONDOWN ? (buttons | bit)
                                                                : (buttons & ~bit));
}

}  // namespace krox::sdl
