// SPDX-License-Identifier: GPL-2.0-or-later
// The FM chip on the audio side: a chip that has rested in silence wakes at the
// next write and sounds as a fresh chip does (the same note, as loud, as soon;
// the emulator's internal counters may stand a few samples apart).
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/OplChip.h"

namespace krox {
namespace {

// Channel 0 as a plain sine pair, keyed on at block 4.
void KeyOn(OplChip& chip) {
  const std::pair<uint8_t, uint8_t> writes[] = {
      {0x20, 0x01}, {0x40, 0x10}, {0x60, 0xF0}, {0x80, 0x77}, {0x23, 0x01},
      {0x43, 0x00}, {0x63, 0xF0}, {0x83, 0x77}, {0xA0, 0x98}, {0xB0, 0x31}};
  for (auto [reg, value] : writes) chip.Write(reg, value);
}

int Peak(const std::vector<int16_t>& samples) {
  int peak = 0;
  for (int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak;
}

long FirstSound(const std::vector<int16_t>& samples) {
  return std::find_if(samples.begin(), samples.end(), [](int16_t s) { return s != 0; }) -
         samples.begin();
}

TEST(OplChip, ARestedChipWakesAtTheNextWriteAndSoundsTheSame) {
  OplChip rested, fresh;
  std::vector<int16_t> silence(48000);
  rested.Render(silence.data(), silence.size());  // a second with nothing to play
  EXPECT_EQ(Peak(silence), 0);

  std::vector<int16_t> a(4800), b(4800);
  KeyOn(rested);
  KeyOn(fresh);
  rested.Render(a.data(), a.size());
  fresh.Render(b.data(), b.size());
  EXPECT_GT(Peak(a), 1000);
  EXPECT_NEAR(Peak(a), Peak(b), Peak(b) / 20);
  EXPECT_NEAR(FirstSound(a), FirstSound(b), 8);

  // Keyed off, the note dies away and the chip rests again; a new note sounds.
  rested.Write(0xB0, 0x11);
  rested.Render(silence.data(), silence.size());
  KeyOn(rested);
  rested.Render(a.data(), a.size());
  EXPECT_GT(Peak(a), 1000);
}

}  // namespace
}  // namespace krox
