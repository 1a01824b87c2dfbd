// The sound card's output through the page's WebAudio (SDL's audio device): 48 kHz
// mono, pulled from the machine's audio renderer a bounded time behind machine time.
// Browsers start the audio only after the first key or click on the page.
#pragma once
#include <SDL.h>

#include "host/web/WebPacer.h"

namespace krox::web {

class WebAudio {
 public:
  // The browser calls back on the page's one thread, between the game's yields, so
  // the buffer is long: 42.7 ms.
  static constexpr int kBufferFrames = 2048;
  // The rendered sound trails machine time by one buffer and at most this much more.
  static constexpr uint64_t kSlackUs = 40000;

  WebAudio(Audio& audio, const WebPacer& pacer) : audio_(audio), pacer_(pacer) {}
  ~WebAudio();
  WebAudio(const WebAudio&) = delete;
  WebAudio& operator=(const WebAudio&) = delete;

  // Opens and starts the device; false when the browser has none (the game runs silent).
  bool Start();

 private:
  static void Callback(void* self, Uint8* stream, int bytes);
  void Fill(int16_t* out, size_t frames);

  Audio& audio_;
  const WebPacer& pacer_;
  SDL_AudioDeviceID device_ = 0;
};

}  // namespace krox::web
