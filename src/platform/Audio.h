// The audio side of the machine: every speaker change and FM chip write, stamped
// with machine time, and the renderer that turns them into 48 kHz samples.
#pragma once
#include <cstddef>
#include <cstdint>

namespace krox {

class Audio {
 public:
  static constexpr int kSampleRate = 48000;

  // Game thread: a change of the speaker (frequency in Hz, 0 for silence).
  void SpeakerChanged(uint16_t hz, uint64_t nowUs) {
    (void)hz;
    (void)nowUs;
  }
  // Game thread: a write of `value` to FM chip register `reg`.
  void OplWrite(uint8_t reg, uint8_t value, uint64_t nowUs) {
    (void)reg;
    (void)value;
    (void)nowUs;
  }
};

}  // namespace krox
