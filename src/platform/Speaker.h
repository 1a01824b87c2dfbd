// The PC speaker behind timer channel 2: Sound(hz) starts a square tone, NoSound
// stops it; each change reaches the audio side with its machine time.
#pragma once
#include <cstdint>

#include "platform/Audio.h"

namespace krox {

class Speaker {
 public:
  explicit Speaker(Audio& audio) : audio_(audio) {}
  void Sound(uint16_t hz, uint64_t nowUs) {
    frequency_ = hz;
    audio_.SpeakerChanged(hz, nowUs);
  }
  void NoSound(uint64_t nowUs) {
    frequency_ = 0;
    audio_.SpeakerChanged(0, nowUs);
  }
  uint16_t frequency() const { return frequency_; }

 private:
  Audio& audio_;
  uint16_t frequency_ = 0;
};

}  // namespace krox
