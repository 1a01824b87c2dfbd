// SPDX-License-Identifier: GPL-2.0-or-later
// The port menu and the host's messages as both SDL hosts run them: F12 (or the
// page's menu button, or a pad's Back + Start) opens the menu, which then takes every
// key, text, click, tap and pad button (none reaches the game) while the machine is
// halted; Shift+F12 takes a screenshot. The host carries out the menu's actions
// and keeps the state it shows; the overlay it draws goes over the picture, never
// into display memory.
#pragma once
#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

#include "host/page/HostMessage.h"
#include "host/page/Overlay.h"
#include "host/page/PortMenu.h"

namespace krox::sdl {

class PortControls {
 public:
  struct Hooks {
    // The page pixel under a point of the window.
    std::function<SDL_Point(int x, int y)> pagePoint;
    // Carries out an action of the menu (the menu has closed for Screenshot and Quit).
    std::function<void(page::PortAction)> act;
    // The menu opened (true) or closed: the machine halts while it is open.
    std::function<void(bool open)> halt;
    // The overlay changed: the host shows the picture again.
    std::function<void()> changed;
  };

  PortControls(Hooks hooks, const page::PortState& state);

  // Takes a host event; true when it was the menu's or the port's own key (the game
  // must not see it). `nowMs`: the wall clock.
  bool Handle(const SDL_Event& e, double nowMs);
  void Toggle();
  // A batch of events is taken: a key's text comes in the same batch as the key, so
  // text after it (a phone's keyboard sends text without keys) is no key's.
  void EndBatch() { swallowText_ = false; }
  // The menu's pad chord: Back held, Start pressed.
  static bool IsMenuChord(const SDL_ControllerButtonEvent& b);

  void SetState(const page::PortState& state);
  // The Replays page's rows (UTF-8), the newest first.
  void SetReplays(const std::vector<std::string>& labels);
  const page::PortState& state() const { return state_; }
  // A message over the picture for two seconds.
  void Say(const std::string& utf8, double nowMs);
  // Takes a gone message away; call it at least at dueMs().
  void Tick(double nowMs);
  // When Tick must run next (wall-clock ms); a negative value: nothing is due.
  double dueMs() const { return message_.shown() ? message_.dueMs() : -1; }

  bool open() const { return menu_.open(); }
  const page::PortMenu& menu() const { return menu_; }
  const page::HostMessage& message() const { return message_; }
  const page::Overlay& overlay() const { return overlay_; }

 private:
  bool HandleKey(const SDL_KeyboardEvent& key);
  bool HandlePad(const SDL_ControllerButtonEvent& b);
  void Do(page::PortAction action);
  void Redraw();

  Hooks hooks_;
  page::PortState state_;
  page::PortMenu menu_;
  page::HostMessage message_;
  page::Overlay overlay_;
  bool swallowText_ = false;  // the text a taken key types is taken too
  bool buttonDown_ = false;   // a press in the open menu: its release is the menu's too
};

}  // namespace krox::sdl
