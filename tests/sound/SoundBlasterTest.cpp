// SPDX-License-Identifier: GPL-2.0-or-later
// The emulated card's ports: the FM timers in machine time and the WAV capture.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "host/headless/Wav.h"
#include "platform/Services.h"

namespace krox {
namespace {

TEST(SoundBlaster, TimersExpireInMachineTime) {
  struct Case {
    uint8_t presetReg, preset, control;
    uint64_t expiresUs;  // 0: never
    uint8_t flags;
  } cases[] = {
      {0x02, 0xFF, 0x21, 80, 0xC0},   // timer 1: one 80 us tick, timer 2 masked
      {0x02, 0xF6, 0x21, 800, 0xC0},  // ten ticks
      {0x03, 0xFE, 0x42, 640, 0xA0},  // timer 2: two 320 us ticks
      {0x02, 0xFF, 0x61, 0, 0x00},    // masked: no flag at all
  };
  for (const Case& c : cases) {
    Audio audio;
    SoundBlaster card(audio);
    card.Out(0x228, c.presetReg, 0);
    card.Out(0x229, c.preset, 0);
    card.Out(0x228, 0x04, 0);
    card.Out(0x229, c.control, 1000);
    const uint64_t at = c.expiresUs ? c.expiresUs : 100000;
    EXPECT_EQ(card.In(0x228, 1000 + at - 1) & 0xE0, 0) << int(c.preset);
    EXPECT_EQ(card.In(0x228, 1000 + at) & 0xE0, c.flags) << int(c.preset);
    card.Out(0x229, 0x80, 1000 + at);  // register 4 bit 7 clears the flags
    EXPECT_EQ(card.In(0x228, 1000 + at) & 0xE0, 0);
  }
}

TEST(SoundBlaster, UnpluggedNothingAnswers) {
  Audio audio;
  SoundBlaster card(audio);
  card.plugged = false;
  card.Out(0x226, 1, 0);
  card.Out(0x226, 0, 10);
  for (const uint16_t port : {0x228, 0x22A, 0x22C, 0x22E}) EXPECT_EQ(card.In(port, 20), 0xFF);
}

TEST(Wav, WritesA48kHzMonoPcmFile) {
  const std::string path = std::string(KROX_BINARY_DIR) + "/wav_test.wav";
  const std::vector<int16_t> samples = {0, 1, -1, 32767, -32768};
  ASSERT_TRUE(WriteWav(path, samples));
  std::ifstream file(path, std::ios::binary);
  const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file), {}};
  ASSERT_EQ(bytes.size(), 44u + 10);
  const auto u32 = [&](size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | uint32_t(bytes[at + 3]) << 24;
  };
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
  EXPECT_EQ(u32(4), 36u + 10);
  EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(u32(20), 1u | 1u << 16);  // PCM, mono
  EXPECT_EQ(u32(24), 48000u);
  EXPECT_EQ(u32(28), 96000u);
  EXPECT_EQ(u32(32), 2u | 16u << 16);  // block of 2 bytes, 16 bits
  EXPECT_EQ(u32(40), 10u);
  EXPECT_EQ(bytes[44 + 6], 0xFF);  // 32767 little-endian
  EXPECT_EQ(bytes[44 + 7], 0x7F);
  EXPECT_EQ(bytes[44 + 9], 0x80);  // -32768
  EXPECT_FALSE(WriteWav(std::string(KROX_BINARY_DIR) + "/no/such/dir/x.wav", samples));
}

}  // namespace
}  // namespace krox
