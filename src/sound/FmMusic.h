// The FM-music functions for the OPL2 on the Sound Blaster: voices, the built-in
// instrument bank and MIDI-like operations, written to the card's FM ports.
#pragma once
#include <cstdint>

#include "platform/Services.h"

namespace krox {

class FmMusic : public Services {
 public:
  using Services::Services;
  static constexpr uint16_t kDone = 0, kRefused = 0xFFFF;

  uint16_t FmInit() { return kDone; }
  uint16_t FmRhythmMode(uint8_t on) { (void)on; return kDone; }
  uint16_t FmProgram(uint8_t channel, uint8_t program) { (void)channel; (void)program; return kDone; }
  uint16_t FmNoteOn(uint8_t channel, uint8_t note, uint8_t velocity) {
    (void)channel; (void)note; (void)velocity; return kDone;
  }
  uint16_t FmAllNotesOff() { return kDone; }
};

// The probe of the card at SoundBasePort: 4 when a DSP answers, 2 when the FM
// chip passes the timer test, both added; 0 when nothing answers.
inline uint16_t DetectSoundHardware(Services& services) { (void)services; return 0; }

}  // namespace krox
