// SPDX-License-Identifier: GPL-2.0-or-later
// The replay file's events survive writing and reading exactly: every kind, gaps that
// are and are not whole polls, still counts, pointer moves either way and the kept
// bits of each check byte; and a body
// of the first version, where each event is written whole, still reads.
#include <gtest/gtest.h>
#include <zlib.h>

#include "host/replay/ReplayFile.h"

namespace krox {
namespace {

RunEvent Event(uint64_t us, RunEvent::Type type, InputEvent input = {}, uint32_t still = 0,
               uint8_t check = 0) {
  RunEvent e;
  e.us = us;
  e.type = type;
  e.input = input;
  e.still = still;
  e.check = check;
  return e;
}

InputEvent Input(InputEvent::Kind kind, int a = 0, int b = 0) {
  InputEvent in;
  in.kind = kind;
  in.a = a;
  in.b = b;
  return in;
}

replay::RunRecord Record(std::vector<RunEvent> events) {
  replay::RunRecord r;
  r.events = std::move(events);
  replay::FinalState f;
  f.endUs = r.events.empty() ? 0 : r.events.back().us;
  f.exitCode = 0;
  f.display = 0x1122334455667788ull;
  r.final = f;
  return r;
}

// `checkMask`: the bits of the check bytes the file keeps.
void ExpectSame(const std::vector<RunEvent>& a, const std::vector<RunEvent>& b,
                uint8_t checkMask = 0xFF) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(a[i].us, b[i].us);
    EXPECT_EQ(a[i].still, b[i].still);
    EXPECT_EQ(a[i].type, b[i].type);
    EXPECT_EQ(a[i].check & checkMask, b[i].check & checkMask);
    EXPECT_EQ(a[i].input.kind, b[i].input.kind);
    EXPECT_EQ(a[i].input.a, b[i].input.a);
    EXPECT_EQ(a[i].input.b, b[i].input.b);
    EXPECT_EQ(a[i].input.key.ascii, b[i].input.key.ascii);
    EXPECT_EQ(a[i].input.key.scan, b[i].input.key.scan);
  }
}

const std::vector<RunEvent> kEvents = [] {
  InputEvent key = Input(InputEvent::Kind::Key);
  key.key.ascii = 'g';
  key.key.scan = 0x22;
  return std::vector<RunEvent>{
      Event(0, RunEvent::Type::Input, key, 0, 0xA5),  // at the very start
      Event(250, RunEvent::Type::Input, Input(InputEvent::Kind::Keypad, 7), 0, 1),
      Event(250, RunEvent::Type::Input, Input(InputEvent::Kind::Keypad, 9), 3, 2),  // same time
      Event(251, RunEvent::Type::Input, Input(InputEvent::Kind::MouseMove, 639, 349)),
      Event(499, RunEvent::Type::Input, Input(InputEvent::Kind::MouseMove, 3, -5)),
      Event(1'000'000'007, RunEvent::Type::Input, Input(InputEvent::Kind::MouseButtons, 5), 0, 9),
      Event(1'000'000'007, RunEvent::Type::MouseCounts, Input(InputEvent::Kind::MouseButtons, 1, 0),
            1),
      Event(3'600'000'000, RunEvent::Type::Input, Input(InputEvent::Kind::CtrlBreak), 0, 0xFF),
      Event(3'600'000'250, RunEvent::Type::FilesChanged),
      Event(3'600'000'300, RunEvent::Type::HostSave),
      Event(3'600'001'000, RunEvent::Type::HostQuit),
      Event(3'600'001'000, RunEvent::Type::Resumed, {}, 2),
  };
}();

TEST(ReplayFile, EveryEventReadsBackAtItsExactTime) {
  std::string error;
  const auto back = replay::DecodeReplay(replay::EncodeReplay(Record(kEvents)), &error);
  ASSERT_TRUE(back) << error;
  ExpectSame(back->events, kEvents, kCheckMask);
  for (const RunEvent& e : back->events) EXPECT_EQ(e.check & ~kCheckMask, 0);
  EXPECT_EQ(back->final, Record(kEvents).final);
}

// A version-1 file by hand: an empty machine, no files, two events written whole.
TEST(ReplayFile, AFirstVersionFileStillReads) {
  // One field of the file a row.
  // clang-format off
  const std::vector<uint8_t> body = {
      0x04, 0x01, 0x00, 0x80, 0xA8, 0x03, 0x01,  // VGA, mouse, German, 12:00, menu
      0x00, 0x00,                                // no listing, no reads
      0x02,                                      // two events:
      0x11, 0xFB, 0x01, 0x05, 0x42,              // keypad 5 at 251 µs, check 42h
      0x03, 0x80, 0x01, 0x04, 0x03,              // mouse by 2,-2 128 µs later
      0x00};                                     // no final state
  // clang-format on
  uLongf packed = compressBound(static_cast<uLong>(body.size()));
  std::vector<uint8_t> file(replay::kHeaderBytes + packed);
  std::copy(std::begin(replay::kReplayMagic), std::end(replay::kReplayMagic), file.begin());
  file[8] = 1;
  file[12] = static_cast<uint8_t>(body.size());
  ASSERT_EQ(compress(file.data() + replay::kHeaderBytes, &packed, body.data(), body.size()), Z_OK);
  file.resize(replay::kHeaderBytes + packed);
  std::string error;
  const auto r = replay::DecodeReplay(file, &error);
  ASSERT_TRUE(r) << error;
  ExpectSame(r->events,
             {Event(251, RunEvent::Type::Input, Input(InputEvent::Kind::Keypad, 5), 0, 0x42),
              Event(379, RunEvent::Type::Input, Input(InputEvent::Kind::MouseMove, 2, -2))});
  EXPECT_FALSE(r->final);
}

}  // namespace
}  // namespace krox
