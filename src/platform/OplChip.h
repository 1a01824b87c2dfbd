// SPDX-License-Identifier: GPL-2.0-or-later
// The OPL2 (YM3812) FM chip of the Sound Blaster as the audio side renders it:
// AdPlug's emulator behind a small interface, giving 48 kHz mono samples.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

class Copl;

namespace krox {

class OplChip {
 public:
  OplChip();
  ~OplChip();
  OplChip(const OplChip&) = delete;
  OplChip& operator=(const OplChip&) = delete;

  void Write(uint8_t reg, uint8_t value);
  // Writes n samples (48 kHz, mono) to out.
  void Render(int16_t* out, size_t n);

 private:
  std::unique_ptr<Copl> emulator_;
  // The OPL3 inside the emulator always offers the other waveforms; the OPL2
  // plays a sine unless bit 5 of register 1 allows them, so we keep that gate.
  bool waveSelectEnabled_ = false;
  std::array<uint8_t, 0x16> waveSelect_{};
  // Chunks rendered in silence since the last write: after enough of them every
  // voice has died away and every write has been applied, and the chip rests
  // (gives silence without running the emulator) until the next write.
  int silentChunks_ = 0;
};

}  // namespace krox
