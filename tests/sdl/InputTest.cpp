// SPDX-License-Identifier: GPL-2.0-or-later
// The SDL hosts' input: a key that makes a key word swallows the text event behind it,
// typed text makes keys, the host's own keys reach the host only, AltGr types its
// character once, and mouse events reach the driver through the page's coordinates.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <vector>

#include "host/sdl/Input.h"

namespace krox {
namespace {

class InputTest : public ::testing::Test {
 protected:
  // The event queue needs no display.
  InputTest() { SDL_InitSubSystem(SDL_INIT_EVENTS); }
  ~InputTest() override {
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
  }

  static SDL_Event Key(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = KMOD_NONE,
                       bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat;
    return e;
  }
  static SDL_Event Text(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    return e;
  }
  static SDL_Event Button(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
  }
  // The keys posted, as (ascii, scan) pairs.
  std::vector<std::pair<int, int>> Keys() const {
    std::vector<std::pair<int, int>> keys;
    for (const InputEvent& e : posted)
      if (e.kind == InputEvent::Kind::Key) keys.emplace_back(e.key.ascii, e.key.scan);
    return keys;
  }

  std::vector<InputEvent> posted;
  int toggles = 0;
  // A window twice the page's size.
  sdl::Input input{{[this](const InputEvent& e) { posted.push_back(e); },
                    [](int x, int y) {
                      return SDL_Point{x / 2, y / 2};
                    },
                    [this] { ++toggles; }}};
};

using KeyList = std::vector<std::pair<int, int>>;

TEST_F(InputTest, AKeyWordSwallowsItsTextButTypedKeysComeAsText) {
  input.Handle(Key(SDL_SCANCODE_A, SDLK_a));  // types text: no key word
  input.Handle(Text("a"));
  input.Handle(Key(SDL_SCANCODE_RETURN, SDLK_RETURN));
  input.Handle(Text("\r"));  // some systems send Enter's text too
  input.Handle(Key(SDL_SCANCODE_Z, SDLK_z, KMOD_LCTRL));
  input.Handle(Text("z"));
  input.Handle(Text("\xC3\xA4"));  // ä, code page 437's 132
  EXPECT_EQ(Keys(), (KeyList{{'a', 30}, {13, 28}, {26, 44}, {132, 0}}));
}

// A browser sends a key and its text in one batch; a phone's keyboard sends text
// alone. Text in a later batch than a key word is typed, also its first character.
TEST_F(InputTest, TextInALaterBatchThanAKeyWordIsTyped) {
  input.Handle(Key(SDL_SCANCODE_RETURN, SDLK_RETURN));  // the pad's Enter: no text of its own
  input.EndBatch();
  input.Handle(Text("T"));
  input.Handle(Key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE));
  input.Handle(Text("\x1B"));  // in the key's batch: swallowed
  input.EndBatch();
  input.Handle(Text("a"));
  EXPECT_EQ(Keys(), (KeyList{{13, 28}, {'T', 20}, {27, 1}, {'a', 30}}));
}

TEST_F(InputTest, FullscreenKeysReachTheHostOnly) {
  input.Handle(Key(SDL_SCANCODE_F11, SDLK_F11));
  input.Handle(Key(SDL_SCANCODE_F11, SDLK_F11, KMOD_NONE, true));  // held: no second switch
  input.Handle(Key(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT));
  input.Handle(Text("\r"));
  EXPECT_EQ(toggles, 2);
  EXPECT_TRUE(posted.empty());

  // A host without the hook (the browser page switches itself) still keeps the keys.
  sdl::Input page({[this](const InputEvent& e) { posted.push_back(e); },
                   [](int x, int y) {
                     return SDL_Point{x, y};
                   },
                   {}});
  page.Handle(Key(SDL_SCANCODE_F11, SDLK_F11));
  EXPECT_TRUE(posted.empty());
}

TEST_F(InputTest, AltGrTypesItsCharacterOnceAndRightAltAloneIsAlt) {
  // German layout: AltGr+Q types '@', whose text event waits right behind the key.
  SDL_Event at = Text("@");
  SDL_PushEvent(&at);
  input.Handle(Key(SDL_SCANCODE_Q, SDLK_q, KMOD_RALT));
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  input.Handle(at);
  // US layout: right Alt+X types no other character: Alt-X.
  SDL_Event x = Text("x");
  SDL_PushEvent(&x);
  input.Handle(Key(SDL_SCANCODE_X, SDLK_x, KMOD_RALT));
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  input.Handle(x);
  EXPECT_EQ(Keys(), (KeyList{{'@', 3}, {0, 45}}));
}

TEST_F(InputTest, AQueuedClickMovesPressesAndReleasesInPageCoordinates) {
  input.Handle(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 200, 100));
  input.Handle(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 200, 100));
  input.Handle(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 201, 101));  // the same page pixel
  input.Handle(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 300, 300));  // unknown to the driver
  input.Handle(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 202, 100));
  struct Seen {
    InputEvent::Kind kind;
    int a, b;
  };
  const Seen expected[] = {
      {InputEvent::Kind::MouseMove, 100, 50}, {InputEvent::Kind::MouseButtons, 1, 0},
      {InputEvent::Kind::MouseButtons, 3, 0}, {InputEvent::Kind::MouseButtons, 2, 0},
      {InputEvent::Kind::MouseMove, 101, 50}, {InputEvent::Kind::MouseButtons, 0, 0}};
  ASSERT_EQ(posted.size(), std::size(expected));
  for (size_t i = 0; i < posted.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(posted[i].kind, expected[i].kind);
    EXPECT_EQ(posted[i].a, expected[i].a);
    if (expected[i].kind == InputEvent::Kind::MouseMove) {
      EXPECT_EQ(posted[i].b, expected[i].b);
    }
  }
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  EXPECT_FALSE(input.Handle(wheel));  // not input of ours
}

}  // namespace
}  // namespace krox
