// SPDX-License-Identifier: GPL-2.0-or-later
// The PC speaker behind timer channel 2: Sound(hz) starts a square tone, NoSound
// stops it; each change reaches the audio side with its machine time. SpeakerTone
// is the audio side's band-limited square wave.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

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

  // The timer's input clock in Hz.
  static constexpr uint32_t kTimerClockHz = 1193180;
  // The tone that Sound(hz) really gives: the timer counts down a 16-bit divisor
  // of 1193180 / hz (a count of 0 means 65536), so the pitch is rounded to a
  // divisor and hz below 19 wraps around as on the original. 0 means silence.
  static double ToneFrequency(uint16_t hz);

 private:
  Audio& audio_;
  uint16_t frequency_ = 0;
};

// A square wave built from its odd harmonics below 20 kHz, so that no harmonic
// folds back below the Nyquist frequency (a naively sampled square hisses with
// aliases). The top harmonics fade out between 16 and 20 kHz, so that a sweep
// adds and drops them without clicks. Audio side only.
class SpeakerTone {
 public:
  static constexpr float kAmplitude = 6000.0f;  // half the peak-to-peak swing

  // A new tone in Hz (0: silence). The phase runs on across a change of pitch,
  // as the timer's output does; a tone out of silence starts on its rising edge.
  void SetFrequency(double hz);
  // Adds n samples of the tone to out.
  void Render(float* out, size_t n);

 private:
  double frequency_ = 0;
  double phase_ = 0;           // in cycles, 0..1
  double step_ = 0;            // cycles per sample
  std::vector<double> gains_;  // of harmonics 1, 3, 5, ...
};

}  // namespace krox
