// SPDX-License-Identifier: GPL-2.0-or-later
// The FM-music operations: chip set-up and reset, program changes, notes on the
// 9 (or 6) melodic voices and the percussion sounds, all notes off.
#include "sound/FmMusic.h"

namespace krox {

namespace {

// Waits after writing the register index and the data. The chip needs 3.3 and
// 23 us; 35 us after the data makes a register take 41 us with the two port
// accesses, a little more than the two chip samples (40 us) by which the
// emulator spaces writes, so writes never queue up there.
constexpr uint64_t kIndexWaitUs = 4, kDataWaitUs = 35;

// Register offset of each voice's modulator; its carrier is 3 further.
constexpr std::array<uint8_t, 9> kModulator = {0x00, 0x01, 0x02, 0x08, 0x09,
                                               0x0A, 0x10, 0x11, 0x12};
constexpr uint8_t kRhythmRegister = 0xBD;

// The single operator of snare drum, tom-tom, top cymbal and hi-hat, and the
// voice whose frequency it plays at; percussion channels are 11 bass drum,
// 12 snare, 13 tom-tom, 14 top cymbal, 15 hi-hat.
constexpr std::array<uint8_t, 5> kDrumOperator = {0x10, 0x14, 0x12, 0x15, 0x11};
constexpr std::array<uint8_t, 5> kDrumPitchVoice = {6, 7, 8, 8, 7};
constexpr int kBassDrumVoice = 6;

// Carrier output level scaled by the velocity: attenuation (low 6 bits, 0.75 dB
// steps) = 63 - (63 - attenuation) * (velocity | 80h) / 256; the key-scale bits stay.
uint8_t ScaledLevel(uint8_t level, uint8_t velocity) {
  const int attenuation = level & 0x3F;
  const int scaled = 63 - (63 - attenuation) * ((velocity & 0x7F) | 0x80) / 256;
  return static_cast<uint8_t>((level & 0xC0) | scaled);
}

}  // namespace

void FmMusic::WriteRegister(uint8_t reg, uint8_t value) {
  const auto port = [this](uint8_t offset) {
    // The offset is added to the low byte of the base only.
    return static_cast<uint16_t>((SoundBasePort & 0xFF00) | ((SoundBasePort + offset) & 0xFF));
  };
  outportb(port(0x08), reg);
  WaitMicroseconds(kIndexWaitUs);
  outportb(port(0x09), value);
  WaitMicroseconds(kDataWaitUs);
}

// Velocity 0 loads the carrier level as the instrument has it.
void FmMusic::LoadInstrument(int voice, const Instrument& instrument, uint8_t velocity) {
  const uint8_t m = kModulator[voice], c = static_cast<uint8_t>(m + 3);
  const uint8_t carrierLevel = velocity ? ScaledLevel(instrument[3], velocity) : instrument[3];
  WriteRegister(0x20 + m, instrument[0]);
  WriteRegister(0x20 + c, instrument[1]);
  WriteRegister(0x40 + m, instrument[2]);
  WriteRegister(0x40 + c, carrierLevel);
  WriteRegister(0x60 + m, instrument[4]);
  WriteRegister(0x60 + c, instrument[5]);
  WriteRegister(0x80 + m, instrument[6]);
  WriteRegister(0x80 + c, instrument[7]);
  WriteRegister(0xE0 + m, instrument[8]);
  WriteRegister(0xE0 + c, instrument[9]);
  WriteRegister(static_cast<uint8_t>(0xC0 + voice), instrument[10]);
  voices_[voice].instrument = &instrument;
}

void FmMusic::KeyOff(int voice) {
  WriteRegister(static_cast<uint8_t>(0xB0 + voice), voices_[voice].b0);
  voices_[voice].sounding = false;
  voices_[voice].age = ++clock_;
}

void FmMusic::Reset() {
  drums_ = 0;
  for (int v = 0; v < kVoices; ++v) WriteRegister(static_cast<uint8_t>(0xB0 + v), 0);
  WriteRegister(kRhythmRegister, RhythmRegister());
  programs_.fill(0);
  for (int v = 0; v < kVoices; ++v) {
    voices_[v] = Voice{};
    LoadInstrument(v, kDefaultInstrument, 0);
  }
}

uint16_t FmMusic::FmInit() {
  const Busy busy(*this);
  if (busy.refused()) return kRefused;
  WriteRegister(0x01, 0x20);  // wave select on
  WriteRegister(0x08, 0x00);
  rhythm_ = false;
  WriteRegister(kRhythmRegister, 0xC0);  // deep tremolo, deep vibrato
  Reset();
  return kDone;
}

uint16_t FmMusic::FmRhythmMode(uint8_t on) {
  const Busy busy(*this);
  if (busy.refused()) return kRefused;
  rhythm_ = on != 0;
  Reset();
  return kDone;
}

uint16_t FmMusic::FmProgram(uint8_t channel, uint8_t program) {
  const Busy busy(*this);
  if (busy.refused()) return kRefused;
  channel &= 0x0F;
  programs_[channel] = program;
  const Instrument& instrument = BankInstrument(program);
  for (int v = 0; v < MelodicVoices(); ++v) {
    Voice& voice = voices_[v];
    if (voice.sounding && voice.channel == channel) LoadInstrument(v, instrument, voice.velocity);
  }
  return kDone;
}

uint16_t FmMusic::FmNoteOn(uint8_t channel, uint8_t note, uint8_t velocity) {
  const Busy busy(*this);
  if (busy.refused()) return kRefused;
  channel &= 0x0F;
  note &= 0x7F;
  velocity &= 0x7F;  // only the low 7 bits count
  if (rhythm_ && channel >= kFirstPercussionChannel) {
    PercussionNote(channel - kFirstPercussionChannel, note, velocity);
  } else if (velocity == 0) {
    MelodicNoteOff(channel, note);
  } else {
    MelodicNoteOn(channel, note, velocity);
  }
  return kDone;
}

uint16_t FmMusic::FmAllNotesOff() {
  const Busy busy(*this);
  if (busy.refused()) return kRefused;
  for (int v = 0; v < kVoices; ++v) KeyOff(v);
  drums_ = 0;
  WriteRegister(kRhythmRegister, RhythmRegister());
  return kDone;
}

// In order of preference: a released voice of the same channel, a free voice, a
// released voice of another channel (the longest released first); else the
// voice sounding longest is keyed off and taken.
int FmMusic::TakeVoice(uint8_t channel) {
  const int count = MelodicVoices();
  auto oldest = [&](auto&& fits) {
    int best = -1;
    for (int v = 0; v < count; ++v) {
      if (fits(voices_[v]) && (best < 0 || voices_[v].age < voices_[best].age)) best = v;
    }
    return best;
  };
  int v = oldest([&](const Voice& x) { return !x.sounding && x.channel == channel; });
  if (v < 0) v = oldest([](const Voice& x) { return x.channel < 0; });
  if (v < 0) v = oldest([&](const Voice& x) { return !x.sounding && x.channel >= 0; });
  if (v < 0) {
    v = oldest([](const Voice& x) { return x.sounding; });
    KeyOff(v);
  }
  return v;
}

void FmMusic::MelodicNoteOn(uint8_t channel, uint8_t note, uint8_t velocity) {
  const int v = TakeVoice(channel);
  Voice& voice = voices_[v];
  const Instrument& instrument = BankInstrument(programs_[channel]);
  if (voice.channel != channel || voice.instrument != &instrument) {
    LoadInstrument(v, instrument, velocity);
  } else {
    WriteRegister(static_cast<uint8_t>(0x40 + kModulator[v] + 3),
                  ScaledLevel(instrument[3], velocity));
  }
  const NotePitch pitch = PitchOfNote(note);
  voice.channel = static_cast<int8_t>(channel);
  voice.note = note;
  voice.velocity = velocity;
  voice.b0 = pitch.b0;
  voice.sounding = true;
  voice.age = ++clock_;
  WriteRegister(static_cast<uint8_t>(0xA0 + v), pitch.a0);
  WriteRegister(static_cast<uint8_t>(0xB0 + v), 0x20 | pitch.b0);
}

void FmMusic::MelodicNoteOff(uint8_t channel, uint8_t note) {
  for (int v = 0; v < MelodicVoices(); ++v) {
    const Voice& voice = voices_[v];
    if (voice.sounding && voice.channel == channel && voice.note == note) KeyOff(v);
  }
}

// Drums 0-4: bass drum (both operators of voice 6), snare, tom-tom, top cymbal,
// hi-hat (one operator each, taking the modulator's bytes of the instrument).
void FmMusic::PercussionNote(int drum, uint8_t note, uint8_t velocity) {
  const auto bit = static_cast<uint8_t>(0x10 >> drum);
  drums_ &= static_cast<uint8_t>(~bit);
  WriteRegister(kRhythmRegister, RhythmRegister());
  if (velocity == 0) return;
  const Instrument& instrument = BankInstrument(programs_[kFirstPercussionChannel + drum]);
  if (drum == 0) {
    LoadInstrument(kBassDrumVoice, instrument, velocity);
  } else {
    const uint8_t op = kDrumOperator[drum];
    WriteRegister(0x20 + op, instrument[0]);
    WriteRegister(0x40 + op, ScaledLevel(instrument[2], velocity));
    WriteRegister(0x60 + op, instrument[4]);
    WriteRegister(0x80 + op, instrument[6]);
    WriteRegister(0xE0 + op, instrument[8]);
    voices_[kDrumPitchVoice[drum]].instrument = nullptr;  // no whole instrument any more
  }
  const int pitchVoice = kDrumPitchVoice[drum];
  const NotePitch pitch = PitchOfNote(note);
  WriteRegister(static_cast<uint8_t>(0xA0 + pitchVoice), pitch.a0);
  WriteRegister(static_cast<uint8_t>(0xB0 + pitchVoice), pitch.b0);
  drums_ |= bit;
  WriteRegister(kRhythmRegister, RhythmRegister());
}

}  // namespace krox
