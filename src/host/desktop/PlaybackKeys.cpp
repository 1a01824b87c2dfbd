// SPDX-License-Identifier: GPL-2.0-or-later
// A replay's controls in the window.
#include "host/desktop/PlaybackKeys.h"

#include <algorithm>
#include <iterator>

#include "host/page/PortTexts.h"

namespace krox::desktop {

PlaybackKeys::PlaybackKeys(Machine& machine, DesktopPacer& pacer, sdl::AudioOut* audio)
    : machine_(machine), pacer_(pacer), audio_(audio) {
  // Sound only as played: hushed while skipping and away from real speed.
  pacer_.onSkip = [this](bool skipping) {
    skipping_ = skipping;
    if (audio_) audio_->Hush(skipping || pacer_.Speed() != 4);
  };
}

void PlaybackKeys::Step(int by) {
  const int speed = pacer_.Speed();
  int at = 0;
  while (at < static_cast<int>(std::size(kSpeeds)) && kSpeeds[at] != speed) ++at;
  at = std::clamp(at + by, 0, static_cast<int>(std::size(kSpeeds)) - 1);
  pacer_.SetSpeed(kSpeeds[at]);
  if (audio_) audio_->Hush(kSpeeds[at] != 4);
  if (!say_) return;
  // Quarters of real time as the player counts them.
  static constexpr const char* kNames[] = {"1/4", "1/2", "1", "2", "4", "16"};
  std::string text = page::PortTextsOf(machine_.config.language).replaySpeed;
  text.replace(text.find("%s"), 2, kNames[at]);
  say_(text);
}

bool PlaybackKeys::Handle(const SDL_KeyboardEvent& key) {
  switch (key.keysym.sym) {
    case SDLK_SPACE:
      if (!ended_.load()) machine_.SetHalted(!machine_.Halted());
      return true;
    case SDLK_RIGHT:
    case SDLK_PLUS:
    case SDLK_KP_PLUS: Step(1); return true;
    case SDLK_LEFT:
    case SDLK_MINUS:
    case SDLK_KP_MINUS: Step(-1); return true;
    case SDLK_n: pacer_.SkipTo(DesktopPacer::Skip::NextGame); return true;
    case SDLK_l: pacer_.SkipTo(DesktopPacer::Skip::NextLevel); return true;
    case SDLK_ESCAPE: {
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
      return true;
    }
    default: return true;  // no key of the player's reaches a replay
  }
}

}  // namespace krox::desktop
