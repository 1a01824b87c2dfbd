// The audio device callback: keeps the renderer a bounded distance behind machine time.
#include "host/sdl/AudioOut.h"

#include <algorithm>

namespace krox::sdl {

bool AudioOut::Start() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want{};
  want.freq = Audio::kSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = static_cast<Uint16>(buffering_.frames);
  want.callback = &AudioOut::Callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    // No device: SDL's audio goes too, with the thread that looks for new devices
    // ten times a second.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

AudioOut::~AudioOut() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
}

void AudioOut::Callback(void* self, Uint8* stream, int bytes) {
  AudioOut& out = *static_cast<AudioOut*>(self);
  auto* samples = reinterpret_cast<int16_t*>(stream);
  const size_t frames = static_cast<size_t>(bytes) / sizeof(int16_t);
  FillBehind(out.audio_, out.machineNowUs_(), out.buffering_, samples, frames);
  if (const int volume = out.volume_.load(std::memory_order_relaxed); volume < 100) {
    for (size_t i = 0; i < frames; ++i)
      samples[i] = static_cast<int16_t>(samples[i] * volume / 100);
  }
}

bool FillBehind(Audio& audio, uint64_t machineUs, const Buffering& buffering, int16_t* out,
                size_t frames) {
  const uint64_t chunkUs = frames * 1000000 / Audio::kSampleRate;
  const uint64_t rendered = audio.RenderedUs();
  if (machineUs > rendered + chunkUs + buffering.slackUs) {
    audio.SkipTo(machineUs - chunkUs - buffering.landUs);  // fell behind: drop, never play late
  } else if (rendered + chunkUs > machineUs) {
    std::fill_n(out, frames, int16_t{0});  // the machine has not got this far yet
    return false;
  }
  audio.Render(out, frames);
  return true;
}

}  // namespace krox::sdl
