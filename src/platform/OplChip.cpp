// SPDX-License-Identifier: GPL-2.0-or-later
// The OPL2 rendered by AdPlug's Nuked OPL3 emulator (CNemuopl).
//
// Why this one: of AdPlug's three usable emulators it is the only one that keeps
// all of its state in its own object. CEmuopl (MAME's fmopl 0.37) and CWemuopl
// (DOSBox's woody OPL) compute through file-level globals (MAME: the current
// channel pointers, output and LFO accumulators; woody: the vibrato and tremolo
// value buffers), so two machines rendering on two threads would corrupt each
// other. Measured on note 60 of program 7 (ideal 260.202 Hz): CEmuopl 260.205,
// CWemuopl 260.204, CNemuopl 260.383 (+0.07 %, 1.2 cents: it resamples its 49716 Hz
// output with a ratio truncated to 1/1024). On the spectrogram CNemuopl has by far
// the cleanest floor (below -110 dBFS, the others about -95 dBFS with spurious
// lines) and sounds the most like the chip. It always renders 16-bit stereo; on
// an OPL2-mode chip both sides are equal, and we keep one.
//
// CNemuopl spaces the register writes it is given by two chip samples (40 us);
// the FM driver waits that long per register anyway, so writes land at their
// stamps.
#include "platform/OplChip.h"

#include <adplug/nemuopl.h>

#include <algorithm>

namespace krox {

namespace {
constexpr int kSampleRate = 48000;
constexpr size_t kChunk = 256;
// Silent chunks (about 43 ms) after which the chip rests: longer than any burst of
// writes the emulator may still hold back.
constexpr int kChunksBeforeRest = 8;
}  // namespace

OplChip::OplChip() : emulator_(std::make_unique<CNemuopl>(kSampleRate)) {}

OplChip::~OplChip() = default;

void OplChip::Write(uint8_t reg, uint8_t value) {
  silentChunks_ = 0;
  if (reg == 0x01) {
    const bool enabled = (value & 0x20) != 0;
    if (enabled != waveSelectEnabled_) {
      waveSelectEnabled_ = enabled;
      for (size_t op = 0; op < waveSelect_.size(); ++op) {
        emulator_->write(static_cast<int>(0xE0 + op), enabled ? waveSelect_[op] : 0);
      }
    }
  }
  if (reg >= 0xE0 && reg < 0xE0 + waveSelect_.size()) {
    waveSelect_[reg - 0xE0] = value & 3;
    if (!waveSelectEnabled_) value = 0;
  }
  emulator_->write(reg, value);
}

void OplChip::Render(int16_t* out, size_t n) {
  short stereo[2 * kChunk];
  while (n > 0) {
    const size_t count = n < kChunk ? n : kChunk;
    if (silentChunks_ >= kChunksBeforeRest) {
      std::fill_n(out, count, int16_t{0});
    } else {
      emulator_->update(stereo, static_cast<int>(count));
      bool silent = true;
      for (size_t i = 0; i < count; ++i) {
        out[i] = stereo[2 * i];
        silent = silent && out[i] == 0;
      }
      silentChunks_ = silent ? silentChunks_ + 1 : 0;
    }
    out += count;
    n -= count;
  }
}

}  // namespace krox
