// SPDX-License-Identifier: GPL-2.0-or-later
// The port menu and the host's messages on the page, as in the window
// (host/sdl/PortControls.h): F12 or the page's menu button opens it, the machine halts
// while it is open, and its choices are kept in the page's storage (localStorage):
// the volume and mute, the scaling, the language and the start screen for the next
// start. The page's own halt (its pause, a hidden page) and the menu's add up.
#pragma once
#include <functional>
#include <string>
#include <utility>

#include "host/sdl/PortControls.h"
#include "host/web/WebAudio.h"
#include "host/web/WebScreen.h"
#include "platform/Machine.h"

namespace krox::web {

// Whether the port menu left the start screen on for this start (the page's storage).
bool StartScreenWanted();

class WebPort {
 public:
  static constexpr int kVolumeStep = 10;  // percent

  WebPort(Machine& machine, WebScreen& screen);

  // The page's audio, once it is there (its volume is the menu's).
  void SetAudio(WebAudio* audio);
  sdl::PortControls& controls() { return controls_; }
  // The page pauses the machine (its pause button, the Pause key, a hidden page); its
  // end goes through `endHalt` (WebPacer::EndHalt: the keys of the halt are dropped).
  void SetPageHalted(bool halted);
  void SetEndHalt(std::function<void()> endHalt) { endHalt_ = std::move(endHalt); }
  // The player paused or goes on: said over the picture.
  void SayPaused(bool paused);
  // The page's fullscreen changed.
  void Refresh();

 private:
  page::PortState StateNow() const;
  void Act(page::PortAction action);
  void ApplyVolume();
  void Shot();

  Machine& machine_;
  WebScreen& screen_;
  WebAudio* audio_ = nullptr;
  int volume_ = 100;
  bool muted_ = false;
  bool menuOpen_ = false, pageHalted_ = false;
  std::function<void()> endHalt_;
  sdl::PortControls controls_;
};

}  // namespace krox::web
