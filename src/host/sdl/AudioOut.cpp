// SPDX-License-Identifier: GPL-2.0-or-later
// The audio device callback: keeps the renderer a bounded distance behind machine time.
#include "host/sdl/AudioOut.h"

#include <algorithm>

namespace krox::sdl {

bool AudioOut::Start() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  if (OpenDevice()) return true;
  // No device: SDL's audio goes too, with the thread that looks for new devices ten
  // times a second.
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return false;
}

bool AudioOut::OpenDevice() {
  SDL_AudioSpec want{};
  want.freq = Audio::kSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = static_cast<Uint16>(buffering_.frames);
  want.callback = &AudioOut::Callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  silentUs_ = 0;
  idle_.store(false);
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) return false;
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void AudioOut::Tend() {
  if (device_ != 0 && idle_.load(std::memory_order_acquire)) {
    // Asked before the device goes, so that a sound on the way is not missed.
    soundCame_.store(false);
    audio_.WakeAtNextChange([this] {
      soundCame_.store(true, std::memory_order_release);
      wakeHost_();
    });
    SDL_CloseAudioDevice(device_);  // its thread has ended when this returns
    device_ = 0;
  }
  if (device_ == 0 && soundCame_.exchange(false, std::memory_order_acquire) && !OpenDevice()) {
    // The device went away: silent from here on, and nothing kept for it.
    audio_.SetHeard(false);
    audio_.SkipTo(machineNowUs_());
  }
}

AudioOut::~AudioOut() {
  audio_.WakeAtNextChange(nullptr);
  if (device_ != 0) SDL_CloseAudioDevice(device_);
}

void AudioOut::Callback(void* self, Uint8* stream, int bytes) {
  AudioOut& out = *static_cast<AudioOut*>(self);
  auto* samples = reinterpret_cast<int16_t*>(stream);
  const size_t frames = static_cast<size_t>(bytes) / sizeof(int16_t);
  FillBehind(out.audio_, out.machineNowUs_(), out.buffering_, samples, frames);
  const bool silent = std::all_of(samples, samples + frames, [](int16_t s) { return s == 0; });
  if (silent && out.audio_.NothingWaiting()) {
    out.silentUs_ += frames * 1000000 / Audio::kSampleRate;
    if (out.silentUs_ >= out.idleCloseUs_ && !out.idle_.exchange(true)) out.wakeHost_();
  } else {
    out.silentUs_ = 0;
  }
  if (out.hushed_.load(std::memory_order_relaxed)) std::fill(samples, samples + frames, int16_t{0});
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
