// SPDX-License-Identifier: GPL-2.0-or-later
// The FM-music functions for the OPL2 on the Sound Blaster: voices, the built-in
// instrument bank and MIDI-like operations, written to the card's FM ports.
#pragma once
#include <array>
#include <cstdint>

#include "platform/Services.h"
#include "sound/FmBank.h"

namespace krox {

class FmMusic : public Services {
 public:
  using Services::Services;
  static constexpr uint16_t kDone = 0, kRefused = 0xFFFF;

  // I/O base of the card. Set once when the sound unit comes up (here: when the
  // program object is built); nothing changes it afterwards.
  uint16_t SoundBasePort = 0x220;

  // Each operation returns kDone, or kRefused (doing nothing) when it is called
  // while another FM operation is still running.
  //
  // Prepares the chip (wave select on, deep tremolo and vibrato) and resets:
  // every note off, melodic mode, all programs 0, every voice the default
  // instrument. Hooks nothing; the waits are timed, so no calibration is needed.
  uint16_t FmInit();
  // Control change 67h on channel 0: non-zero selects percussion mode (6 melodic
  // voices; channels 11-15 bass drum, snare, tom-tom, top cymbal, hi-hat), 0
  // melodic mode (9 voices). Either way all programs go back to 0 and every voice
  // is reloaded with the default instrument.
  uint16_t FmRhythmMode(uint8_t on);
  // Program change: later notes of the channel play instrument `program`; voices
  // sounding for the channel take it at once.
  uint16_t FmProgram(uint8_t channel, uint8_t program);
  // Note on; velocity 0 is note off for that channel and note.
  uint16_t FmNoteOn(uint8_t channel, uint8_t note, uint8_t velocity);
  // Keys off every voice and every percussion sound.
  uint16_t FmAllNotesOff();

 private:
  // What the driver knows of each of the 9 voices.
  struct Voice {
    int8_t channel = -1;  // the channel it last served; -1: free since the reset
    uint8_t note = 0;
    uint8_t velocity = 0;
    bool sounding = false;                               // keyed on
    const Instrument* instrument = &kDefaultInstrument;  // loaded into the voice
    uint32_t age = 0;  // when it was last keyed on or off (a running count)
    uint8_t b0 = 0;    // block and frequency bits of the note, without key-on
  };
  static constexpr int kVoices = 9;
  static constexpr int kFirstPercussionChannel = 11;

  void WriteRegister(uint8_t reg, uint8_t value);
  void Reset();
  void LoadInstrument(int voice, const Instrument& instrument, uint8_t velocity);
  void KeyOff(int voice);
  int TakeVoice(uint8_t channel);
  void MelodicNoteOn(uint8_t channel, uint8_t note, uint8_t velocity);
  void MelodicNoteOff(uint8_t channel, uint8_t note);
  void PercussionNote(int drum, uint8_t note, uint8_t velocity);
  int MelodicVoices() const { return rhythm_ ? 6 : kVoices; }
  uint8_t RhythmRegister() const {
    return static_cast<uint8_t>(0xC0 | (rhythm_ ? 0x20 : 0) | drums_);
  }

  // Marks an FM operation as running while it lives; refused() when one already was.
  class Busy {
   public:
    explicit Busy(FmMusic& fm) : fm_(fm), refused_(fm.busy_) { fm.busy_ = true; }
    ~Busy() {
      if (!refused_) fm_.busy_ = false;
    }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;
    bool refused() const { return refused_; }

   private:
    FmMusic& fm_;
    bool refused_;
  };

  std::array<Voice, kVoices> voices_{};
  std::array<uint8_t, 16> programs_{};  // program of each channel
  bool rhythm_ = false;                 // percussion mode
  uint8_t drums_ = 0;                   // percussion key bits of register BDh
  uint32_t clock_ = 0;                  // counts key events, for the voices' age
  bool busy_ = false;                   // an FM operation is running
};

// The probe of the card at `basePort` (SoundBasePort): 4 when a DSP resets and
// answers the identification, 2 when the FM chip passes the timer test, both
// added; 0 when nothing answers.
uint16_t DetectSoundHardware(Services& services, uint16_t basePort = 0x220);

}  // namespace krox
