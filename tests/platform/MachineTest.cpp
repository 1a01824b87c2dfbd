// SPDX-License-Identifier: GPL-2.0-or-later
// The machine's keyboard buffer, Num Lock, clock, random generator and input inbox.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/Services.h"

namespace krox {
namespace {

TEST(Random, FirstValuesOfTheSeedZeroSequence) {
  Machine machine;
  Services s(machine);
  // seed := seed * 134775813 + 1, result := (seed >> 16) mod n, seed 0 at start.
  const uint16_t expected100[] = {0, 56, 29, 76, 86, 17, 85, 3};
  for (const uint16_t e : expected100) EXPECT_EQ(s.Random(100), e);
  Machine other;
  Services t(other);
  const uint16_t expected310[] = {0, 196, 9, 256, 216, 307, 115, 63};
  for (const uint16_t e : expected310) EXPECT_EQ(t.Random(310), e);
}

TEST(Keyboard, HoldsFifteenKeysAndDropsTheSixteenth) {
  Keyboard kb;
  for (int i = 0; i < 15; ++i) EXPECT_TRUE(kb.Push(CharKey(static_cast<uint8_t>('a' + i))));
  EXPECT_FALSE(kb.Push(CharKey('z')));
  EXPECT_EQ(kb.Count(), 15);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(kb.Pop().ascii, 'a' + i);
  EXPECT_TRUE(kb.Empty());
}

TEST(Keyboard, ReadKeyGivesZeroThenTheScanCodeOfAnExtendedKey) {
  Machine machine;
  Services s(machine);
  machine.keyboard.Push(ExtendedKey(scan::kRight));
  machine.keyboard.Push(CharKey('g'));
  EXPECT_TRUE(s.KeyPressed());
  EXPECT_EQ(s.ReadKey(), 0);
  EXPECT_TRUE(s.KeyPressed());
  EXPECT_EQ(s.ReadKey(), 77);
  EXPECT_EQ(s.ReadKey(), 'g');
  EXPECT_FALSE(s.KeyPressed());
}

TEST(Keyboard, KeypadFollowsNumLock) {
  struct Case {
    bool numLock;
    int digit;
    KeyStroke expected;
  };
  const Case cases[] = {
      {true, 8, {'8', 72}}, {true, 2, {'2', 80}}, {true, 4, {'4', 75}}, {true, 6, {'6', 77}},
      {false, 8, {0, 72}},  {false, 2, {0, 80}},  {false, 4, {0, 75}},  {false, 6, {0, 77}},
      {false, 7, {0, 71}},  {true, 0, {'0', 82}},
  };
  for (const Case& c : cases) {
    Keyboard kb;
    kb.flags = c.numLock ? Keyboard::kNumLockFlag : 0;
    kb.PushKeypad(c.digit);
    EXPECT_EQ(kb.Pop(), c.expected) << "digit " << c.digit << " num lock " << c.numLock;
  }
}

TEST(Clock, PollsAdvanceMachineTimeAndGetTimeFollowsIt) {
  MachineConfig config;
  config.clockStartSeconds = 23 * 3600 + 59 * 60 + 59;
  Machine machine(config);
  Services s(machine);
  const DosTime start = s.GetTime();
  EXPECT_EQ(start.hour, 23);
  EXPECT_EQ(start.second, 59);
  s.Delay(1000);
  const DosTime later = s.GetTime();  // past midnight
  EXPECT_EQ(later.hour, 0);
  EXPECT_EQ(later.minute, 0);
  EXPECT_EQ(later.second, 0);
  const uint64_t before = machine.NowUs();
  s.KeyPressed();
  EXPECT_GT(machine.NowUs(), before);
}

// A press and its release posted together: the press holds for the shortest click,
// and the mouse input after the release waits behind it in order.
// A host that halts the machine at its first sync (as a Pause key would) and lets it
// go on after `waits` waits; a host that cannot wait.
class HaltingPacer : public Pacer {
 public:
  HaltingPacer(Machine& machine, int waits, bool canWait)
      : machine_(machine), waits_(waits), canWait_(canWait) {}
  uint64_t Sync(uint64_t nowUs) override {
    if (syncs++ == 0) machine_.SetHalted(true);
    return nowUs + 1000;
  }
  bool WhileHalted(uint64_t nowUs) override {
    if (!canWait_) return false;
    timesSeen.push_back(nowUs);
    if (static_cast<int>(timesSeen.size()) == waits_) machine_.SetHalted(false);
    return true;
  }
  int syncs = 0;
  std::vector<uint64_t> timesSeen;

 private:
  Machine& machine_;
  int waits_;
  bool canWait_;
};

TEST(Clock, AHaltedMachineWaitsInItsPacerWithTimeStandingStillThenGoesOn) {
  Machine machine;
  HaltingPacer pacer(machine, 3, true);
  machine.SetPacer(&pacer, 1000);
  machine.Advance(500);
  EXPECT_TRUE(pacer.timesSeen.empty());  // no sync reached: no halt yet
  machine.Advance(2500);
  EXPECT_EQ(pacer.timesSeen, (std::vector<uint64_t>{1000, 1000, 1000}));
  EXPECT_FALSE(machine.Halted());
  EXPECT_EQ(machine.NowUs(), 3000u);
  EXPECT_EQ(pacer.syncs, 3);  // at 1000, 2000, 3000
}

TEST(Clock, AHaltOnAPacerThatCannotWaitLetsTheMachineRunOn) {
  Machine machine;
  HaltingPacer pacer(machine, 0, false);
  machine.SetPacer(&pacer, 1000);
  machine.Advance(5000);
  EXPECT_TRUE(machine.Halted());
  EXPECT_EQ(machine.NowUs(), 5000u);
  EXPECT_EQ(pacer.syncs, 5);
}

TEST(Input, AReleaseTooSoonAfterItsPressWaitsForTheShortestClick) {
  Machine machine;
  machine.Post({InputEvent::Kind::MouseButtons, {}, 1});
  machine.Post({InputEvent::Kind::MouseButtons, {}, 0});
  machine.Post({InputEvent::Kind::MouseMove, {}, 300, 100});
  machine.Post({InputEvent::Kind::Key, {'a', 30}});
  machine.Advance(250);
  EXPECT_EQ(machine.mouse.buttons(), 1);
  EXPECT_EQ(machine.mouse.x(), 320);       // the move waits behind the release ...
  EXPECT_FALSE(machine.keyboard.Empty());  // ... a key does not
  machine.Advance(speed::kShortestClickUs - 500);
  EXPECT_EQ(machine.mouse.buttons(), 1);
  machine.Advance(500);
  EXPECT_EQ(machine.mouse.buttons(), 0);
  EXPECT_EQ(machine.mouse.x(), 300);
  // A release that comes late enough is not held.
  machine.Post({InputEvent::Kind::MouseButtons, {}, 2});
  machine.Advance(250);
  machine.Advance(speed::kShortestClickUs);
  machine.Post({InputEvent::Kind::MouseButtons, {}, 0});
  machine.Advance(250);
  EXPECT_EQ(machine.mouse.buttons(), 0);
}

// The presses (function 5) or releases (function 6) of the left button that the driver
// counted since it was last asked.
int LeftCount(Machine& machine, uint16_t function) {
  Registers regs;
  regs.ax = function;
  regs.bx = 0;
  machine.mouse.Call(regs);
  return regs.bx;
}

TEST(Input, AFloodOfClicksIsMergedIntoTheLastOneAndKeysDoNotWaitForIt) {
  Machine machine;
  machine.Post({InputEvent::Kind::MouseMove, {}, 100, 100});
  for (int i = 0; i < 3000; ++i) {
    machine.Post({InputEvent::Kind::MouseButtons, {}, 1});
    machine.Post({InputEvent::Kind::MouseButtons, {}, 0});
    machine.Post({InputEvent::Kind::MouseMove, {}, 200 + i % 100, 150});
  }
  machine.Post({InputEvent::Kind::Key, {'g', 34}});
  machine.Advance(250);
  EXPECT_FALSE(machine.keyboard.Empty());  // at once, not behind the clicks
  EXPECT_EQ(machine.mouse.buttons(), 1);   // the first click, at its place
  EXPECT_EQ(machine.mouse.x(), 100);
  // Then the last click, where it was given, and nothing more.
  machine.Advance(speed::kShortestClickUs);
  EXPECT_EQ(machine.mouse.buttons(), 1);
  EXPECT_EQ(machine.mouse.x(), 298);
  machine.Advance(speed::kShortestClickUs);
  EXPECT_EQ(machine.mouse.buttons(), 0);
  EXPECT_EQ(machine.mouse.x(), 299);
  machine.Advance(speed::kShortestClickUs);
  EXPECT_EQ(machine.mouse.buttons(), 0);
  // The driver's own counts saw every one of them.
  EXPECT_EQ(LeftCount(machine, 5), 3000);
  EXPECT_EQ(LeftCount(machine, 6), 3000);
  EXPECT_EQ(LeftCount(machine, 5), 0);
}

TEST(Input, AKeyThatFindsTheBufferFullIsDroppedWithABeep) {
  // Loud samples in the sound from machine time `fromUs` to `toUs`.
  auto loudSamples = [](Machine& machine, uint64_t fromUs, uint64_t toUs) {
    std::vector<int16_t> samples(Audio::SampleAt(toUs) - Audio::SampleAt(fromUs));
    machine.audio.Render(samples.data(), samples.size());
    return std::count_if(samples.begin(), samples.end(),
                         [](int16_t s) { return s > 2000 || s < -2000; });
  };
  for (const int keys : {15, 40}) {
    Machine machine;
    for (int i = 0; i < keys; ++i) machine.Post({InputEvent::Kind::Key, {'a', 30}});
    machine.Advance(250);
    EXPECT_EQ(machine.keyboard.Count(), 15);
    machine.Advance(200'000);
    const auto beep = loudSamples(machine, 0, 50'000),
               after = loudSamples(machine, 50'000, 200'000);
    if (keys == 15) {
      EXPECT_EQ(beep, 0);
    } else {
      EXPECT_GT(beep, 500);
      EXPECT_LT(after, beep);  // it ends after a twelfth of a second
      EXPECT_EQ(loudSamples(machine, 200'000, 300'000), 0);
    }
  }
}

TEST(Input, AHaltedMachineTakesNoKeysAndNoButtonsButFollowsThePointer) {
  Machine machine;
  machine.SetHalted(true);
  EXPECT_FALSE(machine.Post({InputEvent::Kind::Key, {'g', 34}}));
  EXPECT_FALSE(machine.Post({InputEvent::Kind::Keypad, {}, 6}));
  EXPECT_FALSE(machine.Post({InputEvent::Kind::MouseButtons, {}, 1}));
  EXPECT_TRUE(machine.Post({InputEvent::Kind::MouseMove, {}, 150, 200}));
  machine.SetHalted(false);
  EXPECT_TRUE(machine.Post({InputEvent::Kind::MouseButtons, {}, 0}));
  machine.Advance(250);
  EXPECT_TRUE(machine.keyboard.Empty());
  EXPECT_EQ(machine.mouse.buttons(), 0);
  EXPECT_EQ(machine.mouse.x(), 150);
  EXPECT_EQ(LeftCount(machine, 5), 0);
}

}  // namespace
}  // namespace krox

namespace krox {
namespace {

TEST(DisplayMemory, MapMaskSelectsPlanesAndWriteModeOneCopiesAllFourThroughTheLatches) {
  Machine machine;
  Services s(machine);
  s.initgraph(Graphics::kVga, 1);
  // Plane by plane through the map mask: colour 0b1010 in the first 8 pixels of page 1.
  s.outportb(0x3C4, 2);
  s.outportb(0x3C5, 0x02);
  s.WriteDisplayMemory(0x8000, 0xFF);
  s.outportb(0x3C5, 0x08);
  s.WriteDisplayMemory(0x8000, 0xFF);
  s.outportb(0x3C5, 0x0F);
  for (int x = 0; x < 8; ++x) EXPECT_EQ(machine.video.Pixel(1, x, 0), 10);
  EXPECT_EQ(machine.video.Pixel(1, 8, 0), 0);
  // A latched copy from page 1 to line 5 of page 0.
  s.outportb(0x3CE, 5);
  s.outportb(0x3CF, 1);
  s.WriteDisplayMemory(5 * 80, s.ReadDisplayMemory(0x8000));
  s.outportb(0x3CF, 0);
  for (int x = 0; x < 8; ++x) EXPECT_EQ(machine.video.Pixel(0, x, 5), 10);
  EXPECT_EQ(machine.video.Pixel(0, 0, 4), 0);
}

// A block move is what moving its bytes one by one does, in any write mode and map
// mask, overlapping either way or running off the end of the 64 KiB.
TEST(DisplayMemory, BlockMovesActLikeByteByByteMoves) {
  auto filled = [](Video& v) {
    uint32_t seed = 1;
    for (int p = 0; p < 4; ++p) {
      v.OutPort(0x3C4, 2);
      v.OutPort(0x3C5, static_cast<uint8_t>(1 << p));
      for (int i = 0; i < 0x10000; ++i) {
        seed = seed * 134775813u + 1u;
        v.CpuWrite(static_cast<uint16_t>(i), static_cast<uint8_t>(seed >> 24));
      }
    }
  };
  struct Case {
    uint8_t writeMode, mapMask;
    uint16_t from, to, count;
  };
  const Case cases[] = {
      {1, 0x0F, 0x8000, 0x0000, 28000},  // a page
      {1, 0x0F, 80, 0, 27920},           // lines moved up by one
      {1, 0x0F, 0, 80, 160},             // overlapping ahead
      {1, 0x05, 0x8000, 400, 800},       // two planes
      {0, 0x0F, 0x8000, 0x0000, 1000},   // write mode 0 writes the read byte
      {1, 0x0F, 0xFFF0, 0x1000, 40},     // past the end
  };
  for (const Case& c : cases) {
    Video block, bytes;
    filled(block);
    filled(bytes);
    for (Video* v : {&block, &bytes}) {
      v->OutPort(0x3C4, 2);
      v->OutPort(0x3C5, c.mapMask);
      v->OutPort(0x3CE, 5);
      v->OutPort(0x3CF, c.writeMode);
    }
    block.CpuCopy(c.from, c.to, c.count);
    for (uint16_t i = 0; i < c.count; ++i) {
      const uint8_t value = bytes.CpuRead(static_cast<uint16_t>(c.from + i));
      bytes.CpuWrite(static_cast<uint16_t>(c.to + i), value);
    }
    for (int p = 0; p < 4; ++p)
      EXPECT_TRUE(std::equal(block.Plane(p), block.Plane(p) + 0x10000, bytes.Plane(p)))
          << c.from << " " << p;
    // The latches too: a write of them afterwards stores the same.
    block.CpuWrite(0x7000, 0);
    bytes.CpuWrite(0x7000, 0);
    for (int p = 0; p < 4; ++p) EXPECT_EQ(block.Plane(p)[0x7000], bytes.Plane(p)[0x7000]) << c.from;
  }
}

}  // namespace
}  // namespace krox

namespace krox {
namespace {

TEST(Keyboard, CtrlBreakEndsTheProgramOnlyWhileBreakCheckingIsOn) {
  Machine machine;
  Services s(machine);
  machine.Post({InputEvent::Kind::CtrlBreak});
  try {
    s.KeyPressed();
    ADD_FAILURE() << "Ctrl-Break with break checking on did not stop the program";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, 255);
  }
  s.SetCheckBreak(false);
  machine.Post({InputEvent::Kind::CtrlBreak});
  EXPECT_TRUE(s.KeyPressed());  // only the key word 0000h
  EXPECT_EQ(s.ReadKey(), 0);
  EXPECT_EQ(s.ReadKey(), 0);
}

}  // namespace
}  // namespace krox
