// SPDX-License-Identifier: GPL-2.0-or-later
// The FM-music functions heard through the emulated card and seen in its register
// writes: pitch, note off, all notes off, programs, voice allocation, refusal.
#include <gtest/gtest.h>

#include <map>

#include "AudioProbe.h"
#include "sound/FmMusic.h"

namespace krox {
namespace {

using test::RenderUntil;

struct OplWrite {
  uint8_t reg, value;
};

class FmFixture : public ::testing::Test {
 protected:
  FmFixture() {
    machine.soundBlaster.oplWriteTap = [this](uint8_t reg, uint8_t value, uint64_t) {
      writes.push_back({reg, value});
    };
    EXPECT_EQ(fm.FmInit(), FmMusic::kDone);
  }
  // The voices keyed on by the writes so far (B0h-B8h with bit 5), in order.
  std::vector<int> KeyOns() const {
    std::vector<int> voices;
    for (const OplWrite& w : writes) {
      if (w.reg >= 0xB0 && w.reg <= 0xB8 && (w.value & 0x20)) voices.push_back(w.reg - 0xB0);
    }
    return voices;
  }
  std::vector<OplWrite> WritesSince(size_t mark) const {
    return {writes.begin() + static_cast<long>(mark), writes.end()};
  }

  Machine machine;
  FmMusic fm{machine};
  std::vector<OplWrite> writes;
};

TEST_F(FmFixture, NotesSoundAtTheirPitch) {
  ASSERT_EQ(fm.FmProgram(1, 7), FmMusic::kDone);
  std::map<int, double> measured;
  for (const int note : {60, 72}) {
    const uint64_t start = machine.NowUs();
    fm.FmNoteOn(1, static_cast<uint8_t>(note), 255);
    fm.Delay(300);
    fm.FmAllNotesOff();
    const auto audio = RenderUntil(machine, machine.NowUs());
    const size_t from = audio.size() - Audio::SampleAt(machine.NowUs() - start) + 4800;
    measured[note] = test::Pitch(audio, from, 4800);
    fm.Delay(500);
    RenderUntil(machine, machine.NowUs());
  }
  const double c4 = 343 * 49716.0 / 65536;  // frequency number 343 in block 4: 260.2 Hz
  EXPECT_NEAR(measured[60], c4, c4 * 0.005);
  EXPECT_NEAR(measured[72], 2 * c4, 2 * c4 * 0.005);
  EXPECT_NEAR(measured[72] / measured[60], 2.0, 0.005);
}

TEST(FmPitchTable, LowAndHighNotesFold) {
  struct Case {
    uint8_t note, like;
  } cases[] = {{0, 12}, {11, 23}, {108, 96}, {119, 107}, {120, 107}, {127, 107}};
  for (const Case& c : cases) {
    EXPECT_EQ(PitchOfNote(c.note).a0, PitchOfNote(c.like).a0) << int(c.note);
    EXPECT_EQ(PitchOfNote(c.note).b0, PitchOfNote(c.like).b0) << int(c.note);
  }
  EXPECT_EQ(PitchOfNote(60).a0, 343 & 0xFF);
  EXPECT_EQ(PitchOfNote(60).b0, 4 << 2 | 343 >> 8);
  EXPECT_EQ(PitchOfNote(72).b0, 5 << 2 | 343 >> 8);
}

TEST_F(FmFixture, VelocityZeroSilencesOnlyThatNote) {
  fm.FmProgram(1, 12);
  fm.FmNoteOn(1, 60, 255);
  fm.FmNoteOn(1, 67, 255);
  fm.Delay(200);
  fm.FmNoteOn(1, 60, 0);
  fm.Delay(1500);
  const auto audio = RenderUntil(machine, machine.NowUs());
  const size_t end = audio.size();
  // What is left is note 67 alone (frequency number 514 in block 4: 389.9 Hz).
  EXPECT_GT(test::Rms(audio, end - 4800, 2400), 300.0);
  const double g4 = 514 * 49716.0 / 65536;
  EXPECT_NEAR(test::Pitch(audio, end - 9600, 4800, 300, 2000), g4, g4 * 0.005);
  fm.FmNoteOn(1, 67, 0);
  fm.Delay(1500);
  const auto silent = RenderUntil(machine, machine.NowUs());
  EXPECT_LT(test::Rms(silent, silent.size() - 4800, 4800), 2.0);
}

TEST_F(FmFixture, AllNotesOffSilencesEveryVoiceAndDrum) {
  fm.FmProgram(1, 12);
  for (uint8_t n = 0; n < 9; ++n) fm.FmNoteOn(1, static_cast<uint8_t>(48 + 3 * n), 255);
  fm.Delay(200);
  auto before = RenderUntil(machine, machine.NowUs());
  EXPECT_GT(test::Rms(before, before.size() - 2400, 2400), 1000.0);
  fm.FmAllNotesOff();
  fm.Delay(1500);
  auto after = RenderUntil(machine, machine.NowUs());
  EXPECT_LT(test::Rms(after, after.size() - 4800, 4800), 2.0);
  for (int v = 0; v < 9; ++v) {  // every voice keyed off
    const auto last = std::find_if(writes.rbegin(), writes.rend(),
                                   [&](const OplWrite& w) { return w.reg == 0xB0 + v; });
    ASSERT_NE(last, writes.rend());
    EXPECT_EQ(last->value & 0x20, 0) << v;
  }

  fm.FmRhythmMode(1);
  fm.FmProgram(11, 13);
  fm.FmNoteOn(11, 36, 255);  // bass drum
  fm.FmNoteOn(15, 60, 255);  // hi-hat
  EXPECT_EQ(writes.back().reg, 0xBD);
  EXPECT_EQ(writes.back().value, 0xC0 | 0x20 | 0x10 | 0x01);
  fm.FmAllNotesOff();
  EXPECT_EQ(writes.back().reg, 0xBD);
  EXPECT_EQ(writes.back().value, 0xC0 | 0x20);  // percussion mode on, no drum keyed
}

TEST_F(FmFixture, InitAndRhythmModeLoadTheDefaultInstrumentAndResetPrograms) {
  // FmInit: wave select, deep tremolo and vibrato, every voice the default instrument.
  EXPECT_EQ(writes[0].reg, 0x01);
  EXPECT_EQ(writes[0].value, 0x20);
  const auto defaultOf = [&](size_t mark) {
    int voicesLoaded = 0;
    for (const OplWrite& w : WritesSince(mark)) {
      if (w.reg >= 0xC0 && w.reg <= 0xC8 && w.value == kDefaultInstrument[10]) ++voicesLoaded;
    }
    return voicesLoaded;
  };
  EXPECT_EQ(defaultOf(0), 9);

  fm.FmProgram(1, 12);
  const size_t mark = writes.size();
  ASSERT_EQ(fm.FmRhythmMode(1), FmMusic::kDone);
  EXPECT_EQ(defaultOf(mark), 9);
  // Channel 1 is back at program 0: its note loads instrument 0, not 12.
  const size_t noteMark = writes.size();
  fm.FmNoteOn(1, 60, 255);
  const auto noteWrites = WritesSince(noteMark);
  ASSERT_GE(noteWrites.size(), 2u);
  EXPECT_EQ(noteWrites[0].reg, 0x20);
  EXPECT_EQ(noteWrites[0].value, kBuiltInBank[0][0]);
  EXPECT_EQ(noteWrites[1].value, kBuiltInBank[0][1]);
  // Velocity scales the carrier level: 63 - (63 - 0) * FFh / 256 = 1.
  EXPECT_EQ(noteWrites[3].reg, 0x43);
  EXPECT_EQ(noteWrites[3].value, 1);
}

TEST_F(FmFixture, ProgramChangeReachesSoundingVoices) {
  fm.FmProgram(1, 7);
  fm.FmNoteOn(1, 60, 255);
  const size_t mark = writes.size();
  fm.FmProgram(1, 12);
  const auto w = WritesSince(mark);
  ASSERT_EQ(w.size(), 11u);  // voice 0 reloaded at once
  EXPECT_EQ(w[0].reg, 0x20);
  EXPECT_EQ(w[0].value, 0xF1);
  EXPECT_EQ(w[3].reg, 0x43);
  EXPECT_EQ(w[3].value, 63 - (63 - 0x0D) * 255 / 256);  // the new carrier, scaled
}

TEST_F(FmFixture, VoiceAllocationOrder) {
  // Melodic mode has 9 voices; percussion mode 6.
  struct Step {
    uint8_t channel, note, velocity;
    int expectedVoice;  // -1 for a note off
  };
  const std::vector<Step> melodic = {
      // One note a row, kept from the formatter.
      // clang-format off
      {1, 40, 255, 0},
      {1, 41, 255, 1},
      {1, 42, 255, 2},
      {1, 43, 255, 3},
      {1, 44, 255, 4},
      {1, 45, 255, 5},
      {1, 46, 255, 6},
      {1, 47, 255, 7},
      {1, 48, 255, 8},  // the ninth note takes the last free voice
      // clang-format on
      {0, 55, 255, 0},  // the tenth: all sounding, the oldest is keyed off and taken
      {1, 43, 0, -1},   // voice 3 released on channel 1
      {0, 56, 255, 3},  // a released voice of another channel beats a sounding one
      {1, 45, 0, -1},   // voice 5 released on channel 1
      {1, 44, 0, -1},   // voice 4 released on channel 1
      {1, 60, 255, 5},  // same channel's released voices first, the longest released
  };
  size_t mark = writes.size();
  std::vector<int> expected;
  for (const Step& step : melodic) {
    fm.FmNoteOn(step.channel, step.note, step.velocity);
    if (step.expectedVoice >= 0) expected.push_back(step.expectedVoice);
  }
  std::vector<int> got;
  for (const OplWrite& w : WritesSince(mark)) {
    if (w.reg >= 0xB0 && w.reg <= 0xB8 && (w.value & 0x20)) got.push_back(w.reg - 0xB0);
  }
  EXPECT_EQ(got, expected);

  // The tenth note keyed voice 0 off first, then loaded channel 0's instrument
  // (the default: channel 0 has program 0's bank entry only after FmProgram).
  fm.FmAllNotesOff();
  fm.FmInit();
  fm.FmProgram(1, 7);
  for (uint8_t n = 0; n < 9; ++n) fm.FmNoteOn(1, static_cast<uint8_t>(50 + n), 255);
  mark = writes.size();
  fm.FmNoteOn(0, 55, 255);
  const auto tenth = WritesSince(mark);
  ASSERT_GE(tenth.size(), 3u);
  EXPECT_EQ(tenth[0].reg, 0xB0);
  EXPECT_EQ(tenth[0].value & 0x20, 0);  // key off
  EXPECT_EQ(tenth[1].reg, 0x20);        // instrument load for channel 0
  EXPECT_EQ(tenth[1].value, kBuiltInBank[0][0]);
  // An eleventh on channel 1 takes voice 1 (now the oldest) without reloading.
  mark = writes.size();
  fm.FmNoteOn(1, 70, 255);
  const auto eleventh = WritesSince(mark);
  ASSERT_EQ(eleventh.size(), 4u);  // key off, carrier level, A1h, B1h
  EXPECT_EQ(eleventh[0].reg, 0xB1);
  EXPECT_EQ(eleventh[1].reg, 0x44);
  EXPECT_EQ(eleventh[3].reg, 0xB1);
  EXPECT_TRUE(eleventh[3].value & 0x20);

  // Percussion mode: the seventh note reuses the oldest sounding voice.
  fm.FmRhythmMode(1);
  mark = writes.size();
  for (uint8_t n = 0; n < 7; ++n) fm.FmNoteOn(1, static_cast<uint8_t>(50 + n), 255);
  got.clear();
  for (const OplWrite& w : WritesSince(mark)) {
    if (w.reg >= 0xB0 && w.reg <= 0xB8 && (w.value & 0x20)) got.push_back(w.reg - 0xB0);
  }
  EXPECT_EQ(got, (std::vector<int>{0, 1, 2, 3, 4, 5, 0}));
}

// A pacer that calls into the FM functions while one of them runs (as an
// interrupt handler could on the original).
class ReentrantPacer : public Pacer {
 public:
  explicit ReentrantPacer(FmMusic& fm) : fm_(fm) {}
  uint64_t Sync(uint64_t nowUs) override {
    results.push_back(fm_.FmNoteOn(1, 60, 255));
    return nowUs + 100;
  }
  std::vector<uint16_t> results;

 private:
  FmMusic& fm_;
};

TEST(FmMusicBusy, CallDuringAnotherIsRefused) {
  Machine machine;
  FmMusic fm(machine);
  ReentrantPacer pacer(fm);
  machine.SetPacer(&pacer, 100);
  EXPECT_EQ(fm.FmInit(), FmMusic::kDone);
  ASSERT_FALSE(pacer.results.empty());
  for (const uint16_t r : pacer.results) EXPECT_EQ(r, FmMusic::kRefused);
  machine.SetPacer(nullptr);
  EXPECT_EQ(fm.FmNoteOn(1, 60, 255), FmMusic::kDone);
}

TEST(SoundDetection, FindsTheCardOrNothing) {
  for (const bool card : {true, false}) {
    MachineConfig config;
    config.soundCard = card;
    Machine machine(config);
    Services services(machine);
    EXPECT_EQ(DetectSoundHardware(services), card ? 6 : 0) << card;
  }
}

}  // namespace
}  // namespace krox
