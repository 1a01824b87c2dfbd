// SPDX-License-Identifier: GPL-2.0-or-later
// The game's sounds in the three sound modes: the click, the sweep and the
// game-over burst, rendered and measured.
#include <gtest/gtest.h>

#include "../sound/AudioProbe.h"
#include "game/Program.h"

namespace krox {
namespace {

struct GameSounds : ::testing::Test {
  Machine machine;
  Program program{machine};
  // Plays `sound` in `mode` (FM prepared as start-up does) and returns what was heard
  // from its start, with the machine time it took.
  std::vector<int16_t> Play(uint8_t mode, void (Program::*sound)(), uint64_t* tookUs = nullptr) {
    program.SoundMode = mode;
    if (mode == kSoundFm) {
      program.fm.FmInit();
      program.fm.FmProgram(0, 60);
      program.fm.FmProgram(1, 7);
      program.fm.FmProgram(2, 12);
    }
    test::RenderUntil(machine, machine.NowUs());  // what the set-up played
    const uint64_t start = machine.NowUs();
    (program.*sound)();
    if (tookUs) *tookUs = machine.NowUs() - start;
    machine.Advance(200'000);  // listen on for a while
    return test::RenderUntil(machine, machine.NowUs());
  }
};

constexpr size_t kMs = Audio::kSampleRate / 1000;

TEST_F(GameSounds, SpeakerClickIs150HzThen100HzOneMillisecondEach) {
  uint64_t took = 0;
  const auto s = Play(kSoundSpeaker, &Program::ClickSound, &took);
  EXPECT_GE(took, 3000u);
  EXPECT_GT(test::Rms(s, 0, kMs), 1000);                // 150 Hz
  EXPECT_LT(test::Rms(s, kMs + 5, kMs - 10), 50);       // the pause
  EXPECT_GT(test::Rms(s, 2 * kMs + 5, kMs - 10), 100);  // 100 Hz: a tenth of its period
  EXPECT_LT(test::Rms(s, 4 * kMs, 50 * kMs), 50);       // then silence
}

TEST_F(GameSounds, SpeakerSweepRisesAndEnds) {
  uint64_t took = 0;
  const auto s = Play(kSoundSpeaker, &Program::SweepSound, &took);
  const size_t n = took * Audio::kSampleRate / 1'000'000;
  ASSERT_GT(n, 20 * kMs);  // a short but audible chirp
  const double early = test::Pitch(s, n / 10, n / 10, 60, 4000);
  const double late = test::Pitch(s, 8 * n / 10, n / 10, 60, 4000);
  EXPECT_GT(late, 2 * early);
  EXPECT_LT(test::Rms(s, n + kMs, 50 * kMs), 50);
}

TEST_F(GameSounds, SilentModeMakesNoSoundButTakesTheClicksTime) {
  uint64_t took = 0;
  const auto click = Play(kSoundNone, &Program::ClickSound, &took);
  EXPECT_EQ(took, 3000u);
  EXPECT_LT(test::Rms(click, 0, click.size()), 50);
  const auto over = Play(kSoundNone, &Program::GameOverSound, &took);
  EXPECT_EQ(took, 900'000u);
  EXPECT_LT(test::Rms(over, 0, over.size()), 50);
}

TEST_F(GameSounds, FmClickAndSweepSoundNotes) {
  const auto click = Play(kSoundFm, &Program::ClickSound);
  EXPECT_GT(test::Rms(click, 10 * kMs, 50 * kMs), 300);
  const auto sweep = Play(kSoundFm, &Program::SweepSound);
  EXPECT_GT(test::Rms(sweep, 10 * kMs, 50 * kMs), 300);
}

TEST_F(GameSounds, GameOverBurstInEachAudibleMode) {
  uint64_t took = 0;
  const auto speaker = Play(kSoundSpeaker, &Program::GameOverSound, &took);
  EXPECT_GE(took, 900'000u);  // 900 random tones of 1 ms
  EXPECT_GT(test::Rms(speaker, 100 * kMs, 500 * kMs), 1000);
  const auto fm = Play(kSoundFm, &Program::GameOverSound, &took);
  EXPECT_GE(took, 1'200'000u);  // 150 notes, 8 ms apart
  EXPECT_GT(test::Rms(fm, 100 * kMs, 500 * kMs), 300);
}

}  // namespace
}  // namespace krox

namespace krox {
namespace {

TEST(ButtonSound, PressButtonClicksOnFmOnlyAndLastsAtLeast77Ms) {
  for (const uint8_t mode : {kSoundFm, kSoundSpeaker, kSoundNone}) {
    Machine machine;
    Program program(machine);
    program.initgraph(Graphics::kVga, 1);
    program.SoundMode = mode;
    program.fm.FmInit();
    program.fm.FmProgram(1, 7);
    test::RenderUntil(machine, machine.NowUs());
    const uint64_t start = machine.NowUs();
    program.PressButton(226, 133, 314, 145);
    EXPECT_GE(machine.NowUs() - start, 77'000u) << int(mode);
    machine.Advance(100'000);
    const auto heard = test::RenderUntil(machine, machine.NowUs());
    if (mode == kSoundFm) {
      EXPECT_GT(test::Rms(heard, 0, heard.size()), 300);
    } else {
      EXPECT_LT(test::Rms(heard, 0, heard.size()), 50) << int(mode);
    }
  }
}

}  // namespace
}  // namespace krox
