// SPDX-License-Identifier: GPL-2.0-or-later
// The Sound Blaster's DSP identification and the FM chip's timers and status;
// FM register writes go on to the audio side with their machine time.
#include "platform/SoundBlaster.h"

namespace krox {

namespace {
// Microseconds per count of each timer. A timer counts from its preset up to 256, so preset 0 on
// the first one lasts 256 * 80 = 20480 us.
constexpr uint64_t kTickUs[2] = {80, 320};
// The same bits flag an overflow in the status and mask the timer in register 4.
constexpr uint8_t kFlagBit[2] = {0x40, 0x20};
constexpr uint8_t kDspReady = 0xAA;
constexpr uint8_t kDspIdentify = 0xE0, kDspVersion = 0xE1;
constexpr uint8_t kOpl2StatusLowBits = 0x06;
}  // namespace

uint8_t SoundBlaster::In(uint16_t port, uint64_t nowUs) {
  if (!plugged) return 0xFF;
  switch (port & 0x0F) {
    case 0x8: return FmStatus(nowUs);
    case 0xA:
      // The oldest byte leaves first and the rest move down; an empty queue repeats the last byte
      // read.
      if (dspOutputCount_ > 0) {
        dspLastRead_ = dspOutput_[0];
        for (int i = 1; i < dspOutputCount_; ++i) dspOutput_[i - 1] = dspOutput_[i];
        --dspOutputCount_;
      }
      return dspLastRead_;
    case 0xC: return 0x7F;  // never busy
    // Bit 7 tells that a byte waits at port xAh.
    case 0xE: return dspOutputCount_ > 0 ? 0xFF : 0x7F;
    default: return 0xFF;
  }
}

void SoundBlaster::Out(uint16_t port, uint8_t value, uint64_t nowUs) {
  if (!plugged) return;
  switch (port & 0x0F) {
    case 0x6:
      // A reset is a 1 followed by a 0; a 0 alone does nothing. Unread answers are replaced by the
      // ready byte, while the FM side keeps its state.
      if (value & 1) {
        dspResetHigh_ = true;
      } else if (dspResetHigh_) {
        dspResetHigh_ = false;
        dspCommand_ = 0;
        dspOutput_[0] = kDspReady;
        dspOutputCount_ = 1;
      }
      break;
    case 0xC: DspWrite(value); break;
    case 0x8: fmIndex_ = value; break;
    case 0x9: FmWrite(value, nowUs); break;
    default: break;
  }
}

void SoundBlaster::DspWrite(uint8_t value) {
  auto answer = [this](uint8_t byte) {
    if (dspOutputCount_ < dspOutput_.size()) dspOutput_[dspOutputCount_++] = byte;
  };
  // Tested before the commands, so the byte after E0h is taken as data even if it equals a
  // command: E0h, AAh answers 55h.
  if (dspCommand_ == kDspIdentify) {
    dspCommand_ = 0;
    answer(static_cast<uint8_t>(~value));
    return;
  }
  if (value == kDspIdentify) {
    dspCommand_ = kDspIdentify;
  } else if (value == kDspVersion) {  // DSP 2.01, as on a Sound Blaster 2.0
    answer(2);
    answer(1);
  }
}

void SoundBlaster::FmWrite(uint8_t value, uint64_t nowUs) {
  // Overflows up to now are settled under the old presets and masks before the write changes them.
  UpdateTimers(nowUs);
  switch (fmIndex_) {
    case 0x02: timers_[0].preset = value; break;
    case 0x03: timers_[1].preset = value; break;
    case 0x04:
      // With bit 7 set the other bits are ignored: masks and running timers stay as they are.
      if (value & 0x80) {
        timerFlags_ = 0;
        break;
      }
      timerMasks_ = value & 0x60;
      for (int t = 0; t < 2; ++t) {
        const bool run = (value >> t) & 1;
        Timer& timer = timers_[t];
        // Only a stopped timer loads its preset here; one already running keeps its next overflow.
        if (run && !timer.running) {
          timer.nextOverflowUs = nowUs + (256 - timer.preset) * kTickUs[t];
        }
        timer.running = run;
      }
      break;
    default: break;
  }
  // Timer registers are passed on too, as the breaks above leave only the switch.
  if (oplWriteTap) oplWriteTap(fmIndex_, value, nowUs);
  audio_.OplWrite(fmIndex_, value, nowUs);
}

void SoundBlaster::UpdateTimers(uint64_t nowUs) {
  for (int t = 0; t < 2; ++t) {
    Timer& timer = timers_[t];
    if (!timer.running || nowUs < timer.nextOverflowUs) continue;
    // A masked timer runs on without raising its flag.
    if (!(timerMasks_ & kFlagBit[t])) timerFlags_ |= kFlagBit[t];
    // Every overflow reloads the preset; skip the ones nobody saw.
    const uint64_t period = (256 - timer.preset) * kTickUs[t];
    // Lands strictly after now: with period 80, an overflow due at 1000 and now 1250, it adds (250
    // / 80 + 1) * 80 = 320, giving 1320.
    timer.nextOverflowUs += ((nowUs - timer.nextOverflowUs) / period + 1) * period;
  }
}

uint8_t SoundBlaster::FmStatus(uint64_t nowUs) {
  UpdateTimers(nowUs);
  // Bit 7 is set while either flag is; reading clears nothing, only register 4 does.
  const uint8_t irq = timerFlags_ ? 0x80 : 0;
  return static_cast<uint8_t>(irq | timerFlags_ | kOpl2StatusLowBits);
}

}  // namespace krox
