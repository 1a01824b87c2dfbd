// The sound card's output on the host's audio device: 48 kHz mono, pulled from the
// machine's audio renderer a short, bounded time behind machine time.
#pragma once
#include <SDL.h>

#include "host/sdl/DesktopPacer.h"

namespace krox::desktop {

class AudioOut {
 public:
  static constexpr int kBufferFrames = 512;  // 10.7 ms
  // The rendered sound trails machine time by one buffer and at most this much more
  // (beyond it the renderer jumps ahead instead of playing late); with the device's
  // buffer a write to the speaker is heard within about 40 ms.
  static constexpr uint64_t kSlackUs = 16000;

  AudioOut(Audio& audio, const DesktopPacer& pacer) : audio_(audio), pacer_(pacer) {}
  ~AudioOut();
  AudioOut(const AudioOut&) = delete;
  AudioOut& operator=(const AudioOut&) = delete;

  // Opens and starts the device; false when there is none (the game runs silent).
  bool Start();

 private:
  static void Callback(void* self, Uint8* stream, int bytes);
  void Fill(int16_t* out, size_t frames);

  Audio& audio_;
  const DesktopPacer& pacer_;
  SDL_AudioDeviceID device_ = 0;
};

}  // namespace krox::desktop
