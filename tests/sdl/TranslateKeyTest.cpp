// SPDX-License-Identifier: GPL-2.0-or-later
// The host's key presses as BIOS key words, by the numbers a PC's BIOS gives.
#include <gtest/gtest.h>

#include "host/sdl/KeyMap.h"

namespace krox {
namespace {

// One row of the table: scancode, sym and mod are copied into an SDL_Keysym, the rest says what
// must come back. The name in `what` only labels a failure.
struct KeyCase {
  const char* what;
  SDL_Scancode scancode;
  SDL_Keycode sym;
  Uint16 mod;
  // The expected input: a key word (ascii, scan), a keypad digit, Ctrl-Break or nothing.
  enum { kKey, kKeypad, kBreak, kNone } kind;
  // For a kKeypad row `ascii` holds the digit and `scan` is not compared. Rows of kind kBreak and
  // kNone leave both at 0, and neither is checked.
  int ascii = 0, scan = 0;
};

// The scan codes run in blocks per modifier: F1 to F10 start at 59 plain, 84 with Shift, 94 with
// Ctrl and 104 with Alt, so Ctrl-F10 is 94 + 9 = 103. F11 and F12 have their own block from 133,
// two codes per modifier: Alt-F12 is 133 + 3 * 2 + 1 = 140. Ctrl with a letter gives its place in
// the alphabet as ascii, C being 3 and Z 26. In Alt's digit row 0 comes last, after 9: 120 + 9 =
// 129.
const KeyCase kCases[] = {
    {"F1", SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE, KeyCase::kKey, 0, 59},
    {"F10", SDL_SCANCODE_F10, SDLK_F10, KMOD_NONE, KeyCase::kKey, 0, 68},
    {"Shift-F1", SDL_SCANCODE_F1, SDLK_F1, KMOD_LSHIFT, KeyCase::kKey, 0, 84},
    {"Ctrl-F10", SDL_SCANCODE_F10, SDLK_F10, KMOD_RCTRL, KeyCase::kKey, 0, 103},
    {"Alt-F2", SDL_SCANCODE_F2, SDLK_F2, KMOD_LALT, KeyCase::kKey, 0, 105},
    {"F11", SDL_SCANCODE_F11, SDLK_F11, KMOD_NONE, KeyCase::kKey, 0, 133},
    {"Shift-F12", SDL_SCANCODE_F12, SDLK_F12, KMOD_RSHIFT, KeyCase::kKey, 0, 136},
    {"Alt-F12", SDL_SCANCODE_F12, SDLK_F12, KMOD_LALT, KeyCase::kKey, 0, 140},
    {"Up", SDL_SCANCODE_UP, SDLK_UP, KMOD_NONE, KeyCase::kKey, 0, 72},
    {"Shift-Left", SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_LSHIFT, KeyCase::kKey, 0, 75},
    {"PgDn", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, KMOD_NONE, KeyCase::kKey, 0, 81},
    {"Del", SDL_SCANCODE_DELETE, SDLK_DELETE, KMOD_NONE, KeyCase::kKey, 0, 83},
    {"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, KeyCase::kKey, 13, 28},
    {"keypad Enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NONE, KeyCase::kKey, 13, 28},
    {"Esc", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, KeyCase::kKey, 27, 1},
    {"Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_NONE, KeyCase::kKey, 8, 14},
    {"Tab", SDL_SCANCODE_TAB, SDLK_TAB, KMOD_NONE, KeyCase::kKey, 9, 15},
    {"Shift-Tab", SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT, KeyCase::kKey, 0, 15},
    {"Alt-X", SDL_SCANCODE_X, SDLK_x, KMOD_LALT, KeyCase::kKey, 0, 45},
    // The letter the layout puts on a key counts, not the key's position (AZERTY's Q key is A).
    {"Alt-A on AZERTY", SDL_SCANCODE_Q, SDLK_a, KMOD_LALT, KeyCase::kKey, 0, 30},
    // A layout without Latin letters: the key's position names the letter.
    {"Ctrl-C on Cyrillic", SDL_SCANCODE_C, 0x0441, KMOD_LCTRL, KeyCase::kKey, 3, 46},
    {"Ctrl-Z", SDL_SCANCODE_Z, SDLK_z, KMOD_RCTRL, KeyCase::kKey, 26, 44},
    {"Alt-1", SDL_SCANCODE_1, SDLK_1, KMOD_LALT, KeyCase::kKey, 0, 120},
    {"Alt-0", SDL_SCANCODE_0, SDLK_0, KMOD_LALT, KeyCase::kKey, 0, 129},
    {"keypad 0", SDL_SCANCODE_KP_0, SDLK_KP_0, KMOD_NONE, KeyCase::kKeypad, 0, 0},
    {"keypad 7 with the host's Num Lock", SDL_SCANCODE_KP_7, SDLK_KP_7, KMOD_NUM, KeyCase::kKeypad,
     7, 0},
    {"Ctrl-Break", SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_LCTRL, KeyCase::kBreak},
    {"Pause alone", SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_NONE, KeyCase::kNone},
    // Keys that type text come through text input instead.
    {"a", SDL_SCANCODE_A, SDLK_a, KMOD_NONE, KeyCase::kNone},
    {"Shift-a", SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT, KeyCase::kNone},
    {"Space", SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_NONE, KeyCase::kNone},
    {"Alt-comma", SDL_SCANCODE_COMMA, SDLK_COMMA, KMOD_LALT, KeyCase::kNone},
    {"Ctrl-1", SDL_SCANCODE_1, SDLK_1, KMOD_LCTRL, KeyCase::kNone},
    {"an unknown key", SDL_SCANCODE_APPLICATION, SDLK_APPLICATION, KMOD_NONE, KeyCase::kNone},
};

TEST(TranslateKeyTest, GivesTheBiosKeyWordOrNothing) {
  for (const KeyCase& c : kCases) {
    SCOPED_TRACE(c.what);
    SDL_Keysym key{};
    key.scancode = c.scancode;
    key.sym = c.sym;
    key.mod = c.mod;
    const std::optional<InputEvent> e = sdl::TranslateKey(key);
    // Rows without an event leave the loop here, before anything below dereferences the optional.
    if (c.kind == KeyCase::kNone) {
      EXPECT_FALSE(e.has_value());
      continue;
    }
    // An ASSERT ends the whole test, so the rows after a missing event are not run; a failed
    // EXPECT lets them go on.
    ASSERT_TRUE(e.has_value());
    switch (c.kind) {
      case KeyCase::kKey:
        // The kind must match before the key word is read, since `key` has meaning only in a Key
        // event.
        ASSERT_EQ(e->kind, InputEvent::Kind::Key);
        EXPECT_EQ(e->key.ascii, c.ascii);
        EXPECT_EQ(e->key.scan, c.scan);
        break;
      case KeyCase::kKeypad:
        ASSERT_EQ(e->kind, InputEvent::Kind::Keypad);
        // The digit itself travels in `a`, not a key word: keypad 7 gives 7 here.
        EXPECT_EQ(e->a, c.ascii);
        break;
      // Only kBreak gets this far, as kNone has already continued; a new kind added to the enum
      // would be tested as Ctrl-Break unless it gets its own case.
      default: EXPECT_EQ(e->kind, InputEvent::Kind::CtrlBreak); break;
    }
  }
}

}  // namespace
}  // namespace krox
