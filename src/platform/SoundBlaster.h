// SPDX-License-Identifier: GPL-2.0-or-later
// The Sound Blaster card at port 220h: the DSP's reset and data ports and the FM
// chip's index, data and status ports. Unplugged, nothing answers (reads give FFh).
#pragma once
#include <array>
#include <cstdint>
#include <functional>

#include "platform/Audio.h"

namespace krox {

// Ports, as offsets from the base:
//   6  DSP reset (write 1, then 0: the DSP answers AAh)
//   A  DSP read data
//   C  DSP command/data (write); bit 7 of a read is set while the DSP is busy
//   E  DSP read-buffer status: bit 7 set while a byte waits at A
//   8  FM register index (write), FM status (read)
//   9  FM register data (write)
// FM status: bit 7 IRQ (an unmasked timer flag is set), bit 6 timer 1 expired,
// bit 5 timer 2 expired; the low bits read 06h as on an OPL2.
// FM register 4: bit 7 clears the flags (the other bits are then ignored);
// bits 6/5 mask timer 1/2 (a masked timer sets no flag); bits 0/1 run timer 1/2.
// Timer 1 counts register 2 up to 256 in 80 us ticks, timer 2 register 3 in
// 320 us ticks; each overflow sets the flag and reloads the count. The timers run
// in machine time.
class SoundBlaster {
 public:
  static constexpr uint16_t kBasePort = 0x220;
  explicit SoundBlaster(Audio& audio) : audio_(audio) {}

  // Whether a card sits at the base port (the headless --no-sound-card pulls it).
  bool plugged = true;
  // Test hook: sees every FM register write with its machine time.
  std::function<void(uint8_t reg, uint8_t value, uint64_t nowUs)> oplWriteTap;

  // Whether `port` belongs to the card.
  static bool Decodes(uint16_t port) { return (port & 0xFFF0) == kBasePort; }
  uint8_t In(uint16_t port, uint64_t nowUs);
  void Out(uint16_t port, uint8_t value, uint64_t nowUs);

 private:
  struct Timer {
    uint8_t preset = 0;
    bool running = false;
    uint64_t nextOverflowUs = 0;
  };
  void DspWrite(uint8_t value);
  void FmWrite(uint8_t value, uint64_t nowUs);
  void UpdateTimers(uint64_t nowUs);
  uint8_t FmStatus(uint64_t nowUs);

  Audio& audio_;

  // DSP: the reset line, the bytes waiting to be read, a command awaiting its
  // argument.
  bool dspResetHigh_ = false;
  std::array<uint8_t, 4> dspOutput_{};
  uint8_t dspOutputCount_ = 0;
  uint8_t dspLastRead_ = 0xFF;
  uint8_t dspCommand_ = 0;

  // FM chip: the selected register, the two timers, masks and flags.
  uint8_t fmIndex_ = 0;
  std::array<Timer, 2> timers_{};
  uint8_t timerMasks_ = 0;  // bits 6 and 5 of register 4
  uint8_t timerFlags_ = 0;  // bits 6 and 5 of the status
};

}  // namespace krox
