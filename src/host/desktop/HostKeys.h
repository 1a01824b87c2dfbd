// SPDX-License-Identifier: GPL-2.0-or-later
// The keys every port has, handled by the window and never passed to the game:
// PrintScreen writes a screenshot, Pause halts the machine until the next key (which
// is swallowed), Ctrl+Alt+Up/Down/M and the keyboard's volume keys set the volume.
// The machine also halts while the window is minimised.
#pragma once
#include <SDL.h>

#include <functional>
#include <string>

#include "host/desktop/HostSettings.h"
#include "host/desktop/Presenter.h"
#include "host/sdl/AudioOut.h"
#include "platform/Machine.h"

namespace krox::desktop {

class HostKeys {
 public:
  // Screenshots go to `shotFolder`; the volume starts as `settings` say.
  HostKeys(Machine& machine, Presenter& presenter, sdl::AudioOut* audio, std::string shotFolder,
           const HostSettings& settings);

  // A key press; true when it was the host's (or swallowed), not the game's.
  bool Handle(const SDL_KeyboardEvent& key);
  void Minimised(bool minimised);
  // Lets the machine go on whatever halted it (the window is being closed).
  void Release();
  void Remember(HostSettings& settings) const;

  // The port menu (PortControls) halts the machine while it is open.
  void SetMenuOpen(bool open);
  // Pauses the machine as the Pause key does (a replay opened from the menu plays).
  void Pause();
  bool paused() const { return paused_; }
  int volume() const { return volume_; }
  bool muted() const { return muted_; }
  // Where the host's messages go (over the picture), in the game's language.
  void SetSay(std::function<void(const std::string&)> say) { say_ = std::move(say); }
  static constexpr int kVolumeStep = 10;  // percent per key
  void ChangeVolume(int step);
  void ToggleMute();
  void WriteShot();

 private:
  void UpdateHalt();
  void SayVolume();

  Machine& machine_;
  Presenter& presenter_;
  sdl::AudioOut* audio_;
  const std::string shotFolder_;
  std::function<void(const std::string&)> say_;
  bool paused_ = false, minimised_ = false, menuOpen_ = false;
  int volume_ = 100;  // percent
  bool muted_ = false;
};

}  // namespace krox::desktop
