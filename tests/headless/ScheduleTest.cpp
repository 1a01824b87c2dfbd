// SPDX-License-Identifier: GPL-2.0-or-later
// Input queued ahead on the lock-step engine's schedule does what the same input
// given step by step does: the same pixels and the same samples; and a machine that
// nobody listens to draws the same pictures without synthesising a sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TestGame.h"
#include "platform/Services.h"

namespace krox {
namespace {

// Level 1 of the shipped set cleared, the three sweeps and "Next Level", then two
// jumps on level 2 and a fall: clicks, sweeps and the game-over burst.
const std::vector<std::string> kKeys = {"g", "KP6", "KP6", "KP8",   "",    "",
                                        "",  "",    "",    "Space", "KP6", "KP4"};
constexpr uint64_t kStepMs = 400;

struct Played {
  std::vector<uint32_t> screen;
  std::vector<int16_t> audio;
};

std::unique_ptr<LockStep> Start(const test::TempDir& dir, bool listened) {
  std::filesystem::copy_file(std::string(KROX_BINARY_DIR) + "/data/KROX.XRL",
                             dir.path() / "KROX.XRL",
                             std::filesystem::copy_options::overwrite_existing);
  HeadlessOptions o = test::TestOptions();
  o.dir = dir.str();
  o.captureAudio = listened;
  auto engine = std::make_unique<LockStep>(o);
  engine->RunFor(300);
  return engine;
}

InputEvent Event(const std::string& name) {
  const NamedKey k = *KeyByName(name);
  if (k.kind == NamedKey::Kind::Keypad) return {InputEvent::Kind::Keypad, {}, k.digit};
  return {InputEvent::Kind::Key, k.stroke};
}

Played StepByStep(bool listened) {
  test::TempDir dir;
  auto engine = Start(dir, listened);
  for (const std::string& key : kKeys) {
    if (!key.empty()) {
      const InputEvent e = Event(key);
      if (e.kind == InputEvent::Kind::Keypad) engine->Keypad(e.a);
      else engine->Key(e.key);
    }
    engine->RunFor(kStepMs);
  }
  engine->RunFor(3000);
  return {engine->Screen(), engine->audio()};
}

Played Scheduled(bool listened) {
  test::TempDir dir;
  auto engine = Start(dir, listened);
  uint64_t at = engine->NowUs();
  for (const std::string& key : kKeys) {
    if (!key.empty()) engine->Schedule(at, Event(key));
    at += kStepMs * 1000;
  }
  engine->RunUntil(at + 3'000'000);
  return {engine->Screen(), engine->audio()};
}

TEST(Schedule, QueuedInputGivesTheSamePixelsAndSamplesAsStepByStep) {
  const Played steps = StepByStep(true);
  const Played queued = Scheduled(true);
  EXPECT_TRUE(steps.screen == queued.screen);
  ASSERT_EQ(steps.audio.size(), queued.audio.size());
  EXPECT_TRUE(steps.audio == queued.audio);
  // Something was heard: the clicks and sweeps of the jumps.
  const auto loud =
      std::count_if(steps.audio.begin(), steps.audio.end(), [](int16_t s) { return s > 3000; });
  EXPECT_GT(loud, 1000);
}

TEST(Schedule, UnheardTheGameDrawsTheSamePictures) {
  const Played heard = Scheduled(true);
  const Played unheard = Scheduled(false);
  EXPECT_TRUE(heard.screen == unheard.screen);
}

TEST(Schedule, InputComesAtItsTimeInTimeOrderAndAtOnceForTheHeldTime) {
  test::TempDir dir;
  HeadlessOptions o = test::TestOptions();
  o.dir = dir.str();
  // A program that never reads the keyboard: the keys stay in the BIOS buffer.
  LockStep engine(o, [](Machine& m) {
    Services s(m);
    for (;;) s.Delay(10);
    return 0;
  });
  engine.RunFor(1000);
  const uint64_t now = engine.NowUs();
  engine.Schedule(now + 200'000, Event("b"));  // out of order: the later one first
  engine.Schedule(now + 100'000, Event("a"));
  engine.Schedule(now, Event("c"));
  Keyboard& keys = engine.machine().keyboard;
  auto taken = [&] {
    std::string typed;
    while (!keys.Empty()) typed += static_cast<char>(keys.Pop().ascii);
    return typed;
  };
  engine.RunFor(50);
  EXPECT_EQ(taken(), "c");
  engine.RunUntil(now + 100'000 - 1000);
  EXPECT_EQ(taken(), "");
  engine.RunUntil(now + 100'000);
  EXPECT_EQ(taken(), "");  // given at that time, drained as the program runs on
  engine.RunFor(1);
  EXPECT_EQ(taken(), "a");
  engine.RunFor(200);
  EXPECT_EQ(taken(), "b");
}

}  // namespace
}  // namespace krox
