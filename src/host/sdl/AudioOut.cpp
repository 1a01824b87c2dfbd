// The audio device callback: keeps the renderer a bounded distance behind machine time.
#include "host/sdl/AudioOut.h"

#include <algorithm>

namespace krox::desktop {

namespace {

// The renderer's interface; until the machine has one the device plays silence.
template <typename A>
concept Renders = requires(A& a, int16_t* out, size_t n, uint64_t us) {
  a.Render(out, n);
  { a.RenderedUs() } -> std::convertible_to<uint64_t>;
  a.SkipTo(us);
};

template <typename A>
void RenderBehind(A& audio, uint64_t machineUs, int16_t* out, size_t frames) {
  if constexpr (Renders<A>) {
    const uint64_t chunkUs = frames * 1000000 / Audio::kSampleRate;
    const uint64_t rendered = audio.RenderedUs();
    if (machineUs > rendered + chunkUs + AudioOut::kSlackUs) {
      audio.SkipTo(machineUs - chunkUs - AudioOut::kSlackUs / 4);  // fell behind: drop, do not play late
    } else if (rendered + chunkUs > machineUs) {
      std::fill_n(out, frames, int16_t{0});  // the machine has not got this far yet
      return;
    }
    audio.Render(out, frames);
  } else {
    (void)audio;
    (void)machineUs;
    std::fill_n(out, frames, int16_t{0});
  }
}

}  // namespace

bool AudioOut::Start() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want{};
  want.freq = Audio::kSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = kBufferFrames;
  want.callback = &AudioOut::Callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) return false;
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

AudioOut::~AudioOut() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
}

void AudioOut::Callback(void* self, Uint8* stream, int bytes) {
  static_cast<AudioOut*>(self)->Fill(reinterpret_cast<int16_t*>(stream),
                                     static_cast<size_t>(bytes) / sizeof(int16_t));
}

void AudioOut::Fill(int16_t* out, size_t frames) {
  RenderBehind(audio_, pacer_.MachineNowUs(), out, frames);
}

}  // namespace krox::desktop
