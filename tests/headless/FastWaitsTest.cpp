// SPDX-License-Identifier: GPL-2.0-or-later
// Waits that skip ahead where nothing sees them: the same program run with every poll
// and with the fast path must stand in the same state at every look, whenever input
// comes (at every phase of a twinkle pass), whatever it plays.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "TestGame.h"

namespace krox {
namespace {

// One piece of input at a machine time (us), or a look (empty key) at which both
// runs are held and compared.
struct Step {
  uint64_t atUs;
  std::string key;  // a runner key name, "press X Y" / "release" for the mouse, "" a look
};

constexpr uint64_t kMs = 1000;

// Menu loop, a click into the board (the game starts), a jump, a jump that falls,
// the "Game Over" message, the name entry and the menu loop again; each input moved
// by `phase` us, looks in the middle of waits.
std::vector<Step> Scenario(uint64_t phase) {
  return {
      {1000 * kMs, ""},
      {1000 * kMs + phase, "Alt-H"},  // the Hilfe pull-down
      {1150 * kMs, ""},
      {1200 * kMs + phase, "Esc"},
      {1700 * kMs + phase, "press 150 200"},
      {1750 * kMs + phase, "release"},
      {2400 * kMs, ""},
      {3000 * kMs - 250 + phase, "Right"},  // a double jump around a second of the game's clock
      {3050 * kMs, ""},                     // in the jump's sweep
      {3500 * kMs + phase, "KP5"},          // no jump
      {4000 * kMs + phase, "Left"},         // back where the figure was: a fall
      {6300 * kMs, ""},                     // in the message's twinkling wait
      {6500 * kMs + phase, "Enter"},
      {7000 * kMs + phase, "Enter"},  // the name as it stands
      {9000 * kMs, ""},
  };
}

class Player {
 public:
  Player(bool fastWaits, bool soundCard, bool heard) {
    HeadlessOptions o = test::TestOptions();
    o.dir = dir_.str();
    o.fastWaits = fastWaits;
    o.soundCard = soundCard;  // without, the speaker plays
    o.captureAudio = heard;
    engine_ = std::make_unique<LockStep>(o);
  }
  void Give(const Step& step) {
    if (step.key.rfind("press ", 0) == 0) {
      int x = 0, y = 0;
      ASSERT_EQ(std::sscanf(step.key.c_str(), "press %d %d", &x, &y), 2);
      engine_->Schedule(step.atUs, {InputEvent::Kind::MouseMove, {}, x, y});
      engine_->Schedule(step.atUs, {InputEvent::Kind::MouseButtons, {}, 1});
    } else if (step.key == "release") {
      engine_->Schedule(step.atUs, {InputEvent::Kind::MouseButtons, {}, 0});
    } else {
      const auto key = KeyByName(step.key);
      ASSERT_TRUE(key) << step.key;
      if (key->kind == NamedKey::Kind::Keypad) {
        engine_->Schedule(step.atUs, {InputEvent::Kind::Keypad, {}, key->digit});
      } else {
        engine_->Schedule(step.atUs, {InputEvent::Kind::Key, key->stroke});
      }
    }
  }
  LockStep& engine() { return *engine_; }
  const test::TempDir& dir() const { return dir_; }

 private:
  test::TempDir dir_;
  std::unique_ptr<LockStep> engine_;
};

void ExpectSameState(Player& fast, Player& slow, const std::string& where) {
  Machine& f = fast.engine().machine();
  Machine& s = slow.engine().machine();
  EXPECT_EQ(f.NowUs(), s.NowUs()) << where;
  EXPECT_EQ(f.randomSeed, s.randomSeed) << where;
  EXPECT_EQ(f.speaker.frequency(), s.speaker.frequency()) << where;
  for (int p = 0; p < 4; ++p) {
    EXPECT_EQ(std::memcmp(f.video.Plane(p), s.video.Plane(p), 0x10000), 0)
        << where << ": plane " << p;
  }
  EXPECT_TRUE(fast.engine().Screen() == slow.engine().Screen())
      << where << ": the screen's colours";
  if (f.audio.heard()) {
    EXPECT_EQ(fast.engine().audio().size(), s.NowUs() * 6 / 125) << where;
  }
  EXPECT_TRUE(fast.engine().audio() == slow.engine().audio()) << where << ": the samples played";
}

struct Case {
  const char* name;
  uint64_t phase;  // us added to every input: a menu pass is 500 us, a play pass 500 us
  bool soundCard;
  bool heard;  // the samples captured (unheard, sweeps skip ahead too)
};

class FastWaits : public ::testing::TestWithParam<Case> {};

TEST_P(FastWaits, ReachTheStateOfEveryPollRun) {
  const Case& c = GetParam();
  Player fast(true, c.soundCard, c.heard), slow(false, c.soundCard, c.heard);
  for (const Step& step : Scenario(c.phase)) {
    if (step.key.empty()) {
      fast.engine().RunUntil(step.atUs);
      slow.engine().RunUntil(step.atUs);
      ASSERT_EQ(fast.engine().state(), LockStep::State::Running);
      ASSERT_EQ(slow.engine().state(), LockStep::State::Running);
      ExpectSameState(fast, slow, "at " + std::to_string(step.atUs) + " us");
      if (step.atUs == 6300 * kMs) {
        // The scenario got where it means to: "Game Over" stands in red.
        int message = 0;
        for (int y = 150; y <= 230; ++y)
          for (int x = 110; x <= 315; ++x) message += fast.engine().Pixel(x, y) == 6;
        EXPECT_GT(message, 200);
      }
    } else {
      fast.Give(step);
      slow.Give(step);
    }
  }
  fast.engine().RequestHostQuit();
  slow.engine().RequestHostQuit();
  fast.engine().RunFor(2000);
  slow.engine().RunFor(2000);
  EXPECT_EQ(fast.engine().exitCode(), slow.engine().exitCode());
  EXPECT_EQ(fast.dir().Read("KROX.TOP"), slow.dir().Read("KROX.TOP"));
  EXPECT_FALSE(fast.dir().Read("KROX.TOP").empty());
  // The fast run skipped most of its waits; the other polled through all of them.
  EXPECT_GT(fast.engine().machine().quietUs, 5'000'000u);
  EXPECT_EQ(slow.engine().machine().quietUs, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Phases, FastWaits,
    ::testing::Values(Case{"fm_at_0", 0, true, true}, Case{"fm_at_1", 1, true, true},
                      Case{"fm_at_125", 125, true, true}, Case{"fm_at_249", 249, true, true},
                      Case{"fm_at_250", 250, true, true}, Case{"fm_at_251", 251, true, true},
                      Case{"fm_at_499", 499, true, true}, Case{"speaker_at_0", 0, false, true},
                      Case{"speaker_at_250", 250, false, true},
                      Case{"speaker_at_377", 377, false, true},
                      Case{"unheard_speaker_at_0", 0, false, false},
                      Case{"unheard_speaker_at_49", 49, false, false},
                      Case{"unheard_speaker_at_251", 251, false, false}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A machine without a mouse driver polls once a menu pass, not twice.
TEST(FastWaitsWithoutMouse, ReachTheStateOfEveryPollRun) {
  for (const uint64_t phase : {0u, 250u, 251u}) {
    HeadlessOptions o = test::TestOptions();
    o.mouse = false;
    test::TempDir fastDir, slowDir;
    o.dir = fastDir.str();
    LockStep fast(o);
    o.dir = slowDir.str();
    o.fastWaits = false;
    LockStep slow(o);
    for (LockStep* e : {&fast, &slow}) {
      e->Schedule(1000 * kMs + phase, {InputEvent::Kind::Key, CharKey('g')});
      e->RunUntil(3000 * kMs);
    }
    EXPECT_EQ(fast.machine().randomSeed, slow.machine().randomSeed) << phase;
    EXPECT_TRUE(fast.Screen() == slow.Screen()) << phase;
    EXPECT_GT(fast.machine().quietUs, 0u);
  }
}

}  // namespace
}  // namespace krox
