// SPDX-License-Identifier: GPL-2.0-or-later
// The port menu's SDL side: F12 opens and closes it and halts the machine meanwhile,
// every key, text, click and pad button is the menu's while it is open (none for the
// game), Shift+F12 asks for a screenshot, and a message goes after two seconds.
#include <gtest/gtest.h>

#include <vector>

#include "host/sdl/PortControls.h"

namespace krox::sdl {
namespace {

using page::PortAction;

SDL_Event Key(SDL_Scancode code, Uint16 mod = KMOD_NONE) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = code;
  e.key.keysym.mod = mod;
  return e;
}

SDL_Event Text(const char* text) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  SDL_strlcpy(e.text.text, text, sizeof e.text.text);
  return e;
}

SDL_Event Button(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x;
  e.button.y = y;
  return e;
}

struct Fixture {
  std::vector<PortAction> acts;
  std::vector<bool> halts;
  int changes = 0;
  PortControls controls{{[](int x, int y) {
                           return SDL_Point{x, y};
                         },
                         [this](PortAction a) { acts.push_back(a); },
                         [this](bool open) { halts.push_back(open); }, [this] { ++changes; }},
                        page::PortState{}};
};

TEST(PortControls, F12OpensTheMenuWhichTakesEveryKeyAndTextUntilEsc) {
  Fixture f;
  EXPECT_FALSE(f.controls.Handle(Key(SDL_SCANCODE_G), 0))
      << "a closed menu leaves keys to the game";
  EXPECT_FALSE(f.controls.Handle(Text("g"), 0));
  EXPECT_TRUE(f.controls.Handle(Key(SDL_SCANCODE_F12), 0));
  EXPECT_TRUE(f.controls.open());
  EXPECT_EQ(f.halts, std::vector<bool>{true});
  EXPECT_GT(f.changes, 0) << "the menu is drawn";
  EXPECT_FALSE(f.controls.overlay().empty());
  for (SDL_Scancode k : {SDL_SCANCODE_G, SDL_SCANCODE_KP_6, SDL_SCANCODE_X, SDL_SCANCODE_DOWN})
    EXPECT_TRUE(f.controls.Handle(Key(k), 0)) << k;
  EXPECT_TRUE(f.controls.Handle(Text("g"), 0));
  EXPECT_TRUE(f.controls.Handle(Key(SDL_SCANCODE_ESCAPE), 0));
  EXPECT_FALSE(f.controls.open());
  EXPECT_EQ(f.halts, (std::vector<bool>{true, false}));
  EXPECT_TRUE(f.controls.overlay().empty());
  // The text an SDL key event brings after the closing key is the menu's too.
  EXPECT_TRUE(f.controls.Handle(Text("\x1b"), 0));
  EXPECT_FALSE(f.controls.Handle(Text("g"), 0));
  EXPECT_TRUE(f.acts.empty());
}

TEST(PortControls, ShiftF12TakesAScreenshotAndEnterOnARowActs) {
  Fixture f;
  EXPECT_TRUE(f.controls.Handle(Key(SDL_SCANCODE_F12, KMOD_LSHIFT), 0));
  EXPECT_FALSE(f.controls.open());
  EXPECT_EQ(f.acts, std::vector<PortAction>{PortAction::Screenshot});
  // Ctrl+F12 and Alt+F12 are no keys of the port's.
  EXPECT_FALSE(f.controls.Handle(Key(SDL_SCANCODE_F12, KMOD_LCTRL), 0));
  f.controls.Handle(Key(SDL_SCANCODE_F12), 0);
  f.controls.Handle(Key(SDL_SCANCODE_UP), 0);  // wraps to Quit
  f.controls.Handle(Key(SDL_SCANCODE_RETURN), 0);
  EXPECT_FALSE(f.controls.open()) << "Quit closes the menu before the game asks";
  EXPECT_EQ(f.acts.back(), PortAction::Quit);
}

TEST(PortControls, AClickBesideTheMenuClosesItAndItsReleaseStaysTheMenus) {
  Fixture f;
  f.controls.Toggle();
  EXPECT_TRUE(f.controls.Handle(Button(SDL_MOUSEBUTTONDOWN, 2, 2), 0));
  EXPECT_TRUE(f.controls.Handle(Button(SDL_MOUSEBUTTONUP, 2, 2), 0));
  EXPECT_FALSE(f.controls.open());
  EXPECT_FALSE(f.controls.Handle(Button(SDL_MOUSEBUTTONDOWN, 2, 2), 0)) << "the game's again";
}

TEST(PortControls, AMessageGoesAfterTwoSeconds) {
  Fixture f;
  f.controls.Say("Volume 90 %", 1000);
  EXPECT_FALSE(f.controls.overlay().empty());
  EXPECT_EQ(f.controls.dueMs(), 3000);
  f.controls.Tick(2999);
  EXPECT_FALSE(f.controls.overlay().empty());
  f.controls.Tick(3000);
  EXPECT_TRUE(f.controls.overlay().empty());
  EXPECT_LT(f.controls.dueMs(), 0);
}

}  // namespace
}  // namespace krox::sdl
