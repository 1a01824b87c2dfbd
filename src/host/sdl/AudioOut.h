// SPDX-License-Identifier: GPL-2.0-or-later
// The sound card's output on the host's audio device through SDL (a sound card on
// the desktop, WebAudio in a browser): 48 kHz mono, pulled from the machine's audio
// renderer a short, bounded time behind machine time.
#pragma once
#include <SDL.h>

#include <atomic>

#include <cstdint>
#include <functional>
#include <utility>

#include "platform/Audio.h"

namespace krox::sdl {

struct Buffering {
  int frames;        // the device's buffer
  uint64_t slackUs;  // how far beyond one buffer the sound may trail machine time
                     // before the renderer jumps ahead instead of playing late
  uint64_t landUs;   // how far beyond one buffer it then trails: the margin for a
                     // device that asks early, since one asking before a buffer's
                     // worth of machine time is there gets silence
};

// Renders the next `frames` samples for a device that plays them now, the renderer
// kept a bounded distance behind machine time `machineUs`: silence while the machine
// has not got that far (or stands halted), a jump ahead where the sound fell behind.
// False when it gave silence because the machine had not got that far.
bool FillBehind(Audio& audio, uint64_t machineUs, const Buffering& buffering, int16_t* out,
                size_t frames);

// The device is closed while the machine is silent (a device's thread wakes for every
// buffer, silent or not) and opened again at its next sound, which then starts as
// late as the opening takes.
class AudioOut {
 public:
  using Buffering = sdl::Buffering;
  // On the desktop: 10.7 ms buffers; a write to the speaker is heard within about 40 ms.
  static constexpr Buffering kDesktop{512, 16000, 4000};
  // Silence this long closes the device.
  static constexpr uint64_t kIdleCloseUs = 5000000;

  // `machineNowUs` tells the machine time (the host's pacer knows it); `wakeHost`
  // wakes the thread that calls Tend (from the device's thread or the game thread).
  AudioOut(Audio& audio, std::function<uint64_t()> machineNowUs, std::function<void()> wakeHost,
           Buffering buffering = kDesktop, uint64_t idleCloseUs = kIdleCloseUs)
      : audio_(audio),
        machineNowUs_(std::move(machineNowUs)),
        wakeHost_(std::move(wakeHost)),
        buffering_(buffering),
        idleCloseUs_(idleCloseUs) {}
  ~AudioOut();
  AudioOut(const AudioOut&) = delete;
  AudioOut& operator=(const AudioOut&) = delete;

  // Opens and starts the device; false when there is none (the game runs silent).
  bool Start();
  // The host's thread, when woken: closes the device after kIdleCloseUs of silence,
  // opens it again once a sound comes (where it cannot, the game goes on silent).
  void Tend();
  bool open() const { return device_ != 0; }
  // Any thread: the loudness, 0 (silent) to 100 (as rendered).
  void SetVolume(int percent) { volume_.store(percent < 0 ? 0 : percent > 100 ? 100 : percent); }
  // Any thread: nothing is heard meanwhile, whatever the volume (a resumed run
  // catching up); the sound goes on rendering, so that it goes on right after.
  void Hush(bool on) { hushed_.store(on, std::memory_order_relaxed); }

 private:
  static void Callback(void* self, Uint8* stream, int bytes);
  bool OpenDevice();

  Audio& audio_;
  std::function<uint64_t()> machineNowUs_;
  std::function<void()> wakeHost_;
  Buffering buffering_;
  const uint64_t idleCloseUs_;
  SDL_AudioDeviceID device_ = 0;
  std::atomic<int> volume_{100};
  std::atomic<bool> hushed_{false};
  uint64_t silentUs_ = 0;               // the device's thread: silence played until now
  std::atomic<bool> idle_{false};       // ... long enough to close the device
  std::atomic<bool> soundCame_{false};  // a change was posted while the device was closed
};

}  // namespace krox::sdl
