// SPDX-License-Identifier: GPL-2.0-or-later
// The FM-music functions' built-in data: the instrument bank, the default
// instrument that every reset loads, and the pitch table.
#pragma once
#include <array>
#include <cstdint>

namespace krox {

// Instrument record, 16 bytes (the instrument block of SBI and CMF files); each
// byte is the value of an OPL2 register of the voice:
//   0  modulator: tremolo, vibrato, sustain type, key scaling, multiple (20h + op)
//   1  carrier:   the same (20h + op)
//   2  modulator: key-scale level, output level (40h + op)
//   3  carrier:   key-scale level, output level (40h + op)
//   4  modulator: attack rate, decay rate (60h + op)
//   5  carrier:   attack rate, decay rate (60h + op)
//   6  modulator: sustain level, release rate (80h + op)
//   7  carrier:   sustain level, release rate (80h + op)
//   8  modulator: wave select (E0h + op)
//   9  carrier:   wave select (E0h + op)
//   10 feedback and connection (C0h + voice)
//   11..15 not used
using Instrument = std::array<uint8_t, 16>;

inline constexpr Instrument kDefaultInstrument = {0x01, 0x11, 0x4F, 0x00, 0xF1, 0xF2,
                                                  0x53, 0x74, 0x00, 0x00, 0x08};

// Programs 0-15. Programs 7 and 12 are the two the game plays; the others are ours.
inline constexpr std::array<Instrument, 16> kBuiltInBank = {{
    {0x01, 0x01, 0x4B, 0x00, 0xF2, 0xF3, 0x43, 0x45, 0x00, 0x00, 0x08},  // 0 piano
    {0x01, 0x11, 0x20, 0x00, 0xF1, 0xF2, 0xE4, 0xE6, 0x00, 0x00, 0x0A},  // 1 electric piano
    {0x32, 0x11, 0x16, 0x00, 0xF0, 0xF3, 0x44, 0x46, 0x02, 0x00, 0x0E},  // 2 harpsichord
    {0x07, 0x01, 0x1F, 0x00, 0xF5, 0xF5, 0xF5, 0xF5, 0x00, 0x00, 0x02},  // 3 glockenspiel
    {0xC4, 0x01, 0x1A, 0x00, 0xF6, 0xF5, 0xE7, 0xE5, 0x00, 0x00, 0x04},  // 4 vibraphone
    {0x32, 0x31, 0x44, 0x00, 0xF1, 0xF0, 0x0F, 0x0F, 0x00, 0x00, 0x01},  // 5 organ
    {0x22, 0x21, 0x1E, 0x00, 0x71, 0x61, 0x07, 0x07, 0x00, 0x00, 0x0E},  // 6 accordion
    {0x07, 0x12, 0x4F, 0x00, 0xF2, 0xF2, 0x60, 0x72, 0x00, 0x00, 0x08},  // 7
    {0x14, 0x01, 0x4C, 0x00, 0xF8, 0xF6, 0xB5, 0xB6, 0x00, 0x00, 0x06},  // 8 marimba
    {0x61, 0x21, 0x1B, 0x00, 0x72, 0x62, 0x23, 0x14, 0x00, 0x00, 0x06},  // 9 strings
    {0x21, 0x21, 0x16, 0x00, 0x71, 0x81, 0xAE, 0x9E, 0x00, 0x00, 0x06},  // 10 brass
    {0xE1, 0xE1, 0x2B, 0x00, 0x72, 0x61, 0x07, 0x14, 0x00, 0x00, 0x0E},  // 11 flute
    {0xF1, 0x21, 0x01, 0x0D, 0x97, 0xF1, 0x17, 0x18, 0x00, 0x00, 0x08},  // 12
    {0x01, 0x01, 0x11, 0x00, 0xF2, 0xF5, 0x1F, 0x88, 0x00, 0x00, 0x0A},  // 13 bass
    {0x03, 0x01, 0x2A, 0x00, 0xF4, 0xF2, 0x75, 0xF3, 0x00, 0x00, 0x06},  // 14 guitar
    {0x07, 0x02, 0x15, 0x00, 0xF4, 0xF6, 0x53, 0x35, 0x00, 0x00, 0x02},  // 15 bell
}};

// The instrument of a program. Programs beyond the bank (the game gives channel 0
// program 60) play the default instrument, the timbre every voice has after a reset.
inline const Instrument& BankInstrument(uint8_t program) {
  return program < kBuiltInBank.size() ? kBuiltInBank[program] : kDefaultInstrument;
}

// Frequency numbers of C .. B in block 4 (note 60 is C at 343: 343 * 49716 Hz /
// 2^16 = 260.2 Hz); each block up doubles the pitch.
inline constexpr std::array<uint16_t, 12> kFrequencyNumbers = {343, 363, 385, 408, 432, 458,
                                                               485, 514, 544, 577, 611, 647};

// The B0h register value (without key-on) and the A0h value of a note: notes
// 12-107 at their pitch; 0-11 sound like 12-23, 108-119 like 96-107, 120-127 like 107.
struct NotePitch {
  uint8_t a0, b0;
};
inline constexpr NotePitch PitchOfNote(uint8_t note) {
  if (note < 12) note += 12;
  else if (note >= 120) note = 107;
  else if (note >= 108) note -= 12;
  const int block = note / 12 - 1;
  const uint16_t fnum = kFrequencyNumbers[note % 12];
  return {static_cast<uint8_t>(fnum & 0xFF), static_cast<uint8_t>(block << 2 | fnum >> 8)};
}

}  // namespace krox
