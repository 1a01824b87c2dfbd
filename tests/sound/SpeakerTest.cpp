// SPDX-License-Identifier: GPL-2.0-or-later
// The PC speaker as heard: pitch from the timer divisor, band-limited square,
// sample-exact edges; and the audio clock's skipping.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "AudioProbe.h"
#include "platform/Services.h"
#include "platform/Speaker.h"

namespace krox {
namespace {

using test::RenderUntil;

TEST(Speaker, ToneHasTheTimersPitch) {
  for (const unsigned hz : {150u, 100u}) {
    Machine machine;
    Services s(machine);
    s.Delay(10);
    s.Sound(hz);
    s.Delay(100);
    s.NoSound();
    const auto audio = RenderUntil(machine, machine.NowUs() + 10000);
    const size_t start = Audio::SampleAt(10000 + 50) + 48;  // skip the first ms
    EXPECT_NEAR(test::Pitch(audio, start, 4000), hz, 1.0) << hz;
  }
  EXPECT_NEAR(Speaker::ToneFrequency(150), 1193180.0 / 7954, 1e-9);
  EXPECT_NEAR(Speaker::ToneFrequency(10), 1193180.0 / (119318 & 0xFFFF), 1e-9);  // wraps
}

TEST(Speaker, OneMillisecondToneLastsOneMillisecond) {
  // The click of a jump: Sound(150), Delay(1), NoSound, Delay(1), Sound(100), ...
  Machine machine;
  Services s(machine);
  s.Delay(5);
  s.Sound(150);
  const uint64_t on1 = machine.NowUs();
  s.Delay(1);
  s.NoSound();
  const uint64_t off1 = machine.NowUs();
  s.Delay(1);
  s.Sound(100);
  const uint64_t on2 = machine.NowUs();
  s.Delay(1);
  s.NoSound();
  const uint64_t off2 = machine.NowUs();
  const auto audio = RenderUntil(machine, off2 + 5000);
  // Where the tones sound: samples well above the silence between them.
  std::vector<std::pair<size_t, size_t>> tones;
  for (size_t i = 0; i < audio.size(); ++i) {
    if (std::abs(audio[i]) < SpeakerTone::kAmplitude / 4) continue;
    if (tones.empty() || i > tones.back().second + 2) tones.push_back({i, i});
    tones.back().second = i;
  }
  ASSERT_EQ(tones.size(), 2u);
  const std::pair<uint64_t, uint64_t> expected[] = {{on1, off1}, {on2, off2}};
  for (int t = 0; t < 2; ++t) {
    EXPECT_NEAR(double(tones[t].first), double(Audio::SampleAt(expected[t].first)), 1.0);
    EXPECT_NEAR(double(tones[t].second + 1), double(Audio::SampleAt(expected[t].second)), 1.0);
    EXPECT_NEAR(double(tones[t].second + 1 - tones[t].first), 48.0, 1.0);
  }
}

TEST(Speaker, SquareWaveHasNoAliases) {
  // A naively sampled 1500 Hz square folds its harmonics back between the odd
  // harmonics, about 30-40 dB below the fundamental; ours has nothing there.
  Machine machine;
  Services s(machine);
  s.Sound(1500);
  s.Delay(300);
  const auto audio = RenderUntil(machine, machine.NowUs());
  const double f = Speaker::ToneFrequency(1500);
  const size_t from = 4800, count = 9600;
  const double fundamental = test::Amplitude(audio, from, count, f);
  EXPECT_GT(fundamental, SpeakerTone::kAmplitude);  // 4/pi of the amplitude
  double worst = 0;
  for (double hz = 100; hz < 23900; hz += 10) {
    const double k = hz / f;
    const double nearestOdd = 2 * std::floor(k / 2) + 1;
    if (std::abs(hz - nearestOdd * f) < 60 || std::abs(hz - (nearestOdd + 2) * f) < 60 ||
        std::abs(hz - (nearestOdd - 2) * f) < 60) {
      continue;
    }
    worst = std::max(worst, test::Amplitude(audio, from, count, hz));
  }
  EXPECT_LT(20 * std::log10(worst / fundamental), -70.0);
}

TEST(Speaker, SweepSoundsAsTheExactBandLimitedSquare) {
  // The tone against its definition, each sample summed from the odd harmonics below
  // 20 kHz with the top ones faded by 0.5 (1 + cos) between 16 and 20 kHz: the tone's
  // tables may round, but nothing heard may change. Pitches from 100 Hz to 9 kHz, so
  // that every part of the fade is crossed, each held for a few samples as in a sweep.
  SpeakerTone tone;
  double phase = 0;
  double worst = 0;
  bool silent = true;
  for (double hz = 100; hz < 9000; hz *= 1.013) {
    tone.SetFrequency(hz);
    const double step = hz / Audio::kSampleRate;
    if (silent) phase = step / 2;
    silent = false;
    float out[3] = {};
    tone.Render(out, 3);
    for (const float sample : out) {
      double expected = 0;
      for (int k = 1; k * hz < 20000; k += 2) {
        const double f = k * hz;
        const double fade =
            f > 16000 ? 0.5 * (1 + std::cos(std::numbers::pi * (f - 16000) / 4000)) : 1;
        expected += SpeakerTone::kAmplitude * 4 / std::numbers::pi / k * fade *
                    std::sin(2 * std::numbers::pi * k * phase);
      }
      worst = std::max(worst, std::abs(sample - expected));
      phase += step;
      if (phase >= 1) phase -= 1;
    }
  }
  EXPECT_LT(worst, 0.05);  // of a swing of 12000: far below one step of a 16-bit sample
}

TEST(Audio, SkipToAppliesChangesWithoutOutput) {
  Machine machine;
  Services s(machine);
  s.Delay(10);
  s.Sound(150);
  s.Delay(200);
  machine.audio.SkipTo(100000);
  EXPECT_EQ(machine.audio.RenderedUs(), 100000u);
  machine.audio.SkipTo(50000);  // never backwards
  EXPECT_EQ(machine.audio.RenderedUs(), 100000u);
  const auto audio = RenderUntil(machine, 200000);
  EXPECT_EQ(audio.size(), 4800u);
  EXPECT_NEAR(test::Pitch(audio, 0, 3000), 150.0, 1.0);  // the tone set on the way sounds
  s.NoSound();
  machine.audio.SkipTo(10'000'000'000ull);  // hours later: nothing piles up
  std::vector<int16_t> after(480);
  machine.audio.Render(after.data(), after.size());
  EXPECT_EQ(test::Rms(after, 0, after.size()), 0.0);
}

// A host that stops its audio device while all is quiet asks whether a change waits:
// one posted, or one taken already but due later, keeps it running.
TEST(Audio, AChangeWaitsUntilItsSampleIsRendered) {
  Machine machine;
  Services s(machine);
  EXPECT_TRUE(machine.audio.NothingWaiting());
  s.Delay(50);
  s.Sound(440);  // stamped at 50 ms
  s.Delay(10);
  s.NoSound();  // stamped at 60 ms
  EXPECT_FALSE(machine.audio.NothingWaiting());
  RenderUntil(machine, 55000);  // the tone has begun, its end is still queued
  EXPECT_FALSE(machine.audio.NothingWaiting());
  RenderUntil(machine, 61000);
  EXPECT_TRUE(machine.audio.NothingWaiting());
}

}  // namespace
}  // namespace krox
