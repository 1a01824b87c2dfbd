// SPDX-License-Identifier: GPL-2.0-or-later
// Writing and reading the events of a replay body, both versions (docs/replays.md).
#include "host/replay/EventStreams.h"

#include "platform/Speed.h"

namespace krox::replay {
namespace {

// Event heads: the low three bits say what it is, then whether a count of polls
// and a check byte follow.
constexpr uint8_t kHeadStill = 0x08, kHeadCheck = 0x10, kHeadMore = 0x20;
// With kHeadMore, the low bits say which of the rarer events it is.
enum : uint8_t { kFilesChanged, kMouseCounts };
// These numbers are stored in the replay, so reordering them would change the meaning of existing
// ones. The first five must also number as InputEvent::Kind does, because HeadOf and ReadHead cast
// between the two. The eight values fill the three low bits; further events need kHeadMore.
enum : uint8_t {
  kKey,
  kKeypad,
  kCtrlBreak,
  kMouseMove,
  kMouseButtons,
  kHostQuit,
  kHostSave,
  kResumed
};

// About 35 years in microseconds. The cap keeps the running sum of gaps far from overflow.
constexpr uint64_t kLatestUs = uint64_t{1} << 50;
constexpr int64_t kFarthest = 1 << 20;  // the mouse's farthest coordinate either way

// Writer and reader both ask this to know which events own a check, so the two stay in step. Mouse
// moves and everything that is not input have none.
bool Checked(const RunEvent& e) {
  return e.type == RunEvent::Type::Input && e.input.kind != InputEvent::Kind::MouseMove;
}

// A key with a poll count gives kKey | 0x08 | 0x10 = 0x18; MouseCounts without one gives 0x20 | 1
// = 0x21.
uint8_t HeadOf(const RunEvent& e) {
  uint8_t head = 0;
  switch (e.type) {
    case RunEvent::Type::HostQuit: head = kHostQuit; break;
    case RunEvent::Type::HostSave: head = kHostSave; break;
    case RunEvent::Type::Resumed: head = kResumed; break;
    case RunEvent::Type::FilesChanged: head = kHeadMore | kFilesChanged; break;
    case RunEvent::Type::MouseCounts: head = kHeadMore | kMouseCounts; break;
    case RunEvent::Type::Input: head = static_cast<uint8_t>(e.input.kind); break;
  }
  if (e.still) head |= kHeadStill;
  if (Checked(e)) head |= kHeadCheck;
  return head;
}

// Version 2's time: polls advance the clock in steps of kPollUs, so most gaps
// between events are whole polls: (gap / step) << 1, and with bit 0 the rest after it.
void WriteGap(uint64_t gap, Writer& out) {
  // A gap of three polls is written as 6 alone; three polls and 5 µs as 7, then 5.
  const uint64_t rest = gap % speed::kPollUs;
  out.Varint((gap / speed::kPollUs) << 1 | (rest != 0));
  if (rest) out.Varint(rest);
}

uint64_t ReadGap(Reader& in) {
  const uint64_t polls = in.Varint();
  if (!in.ok()) return 0;
  // Tested before the multiplication, which could otherwise wrap round to a small gap.
  if ((polls >> 1) > kLatestUs / speed::kPollUs) return in.Fail("an event is wrong"), 0;
  uint64_t gap = (polls >> 1) * speed::kPollUs;
  if (polls & 1) {
    const uint64_t rest = in.Varint();
    // The writer never stores a rest of zero or of a whole poll, so either one marks a damaged
    // body.
    if (in.ok() && (rest == 0 || rest >= speed::kPollUs)) return in.Fail("an event is wrong"), 0;
    gap += rest;
  }
  return gap;
}

// Moves are stored as differences from the last position, which the caller keeps in mouseX and
// mouseY across events, starting at 0, 0. From (100, 50) to (103, 48) stores 3 and -2, one byte
// each after zigzag.
void WriteValue(const RunEvent& e, int& mouseX, int& mouseY, Writer& out) {
  if (e.type == RunEvent::Type::MouseCounts) {
    out.Byte(static_cast<uint8_t>(e.input.a));
    out.Byte(static_cast<uint8_t>(e.input.b));
  }
  if (e.type != RunEvent::Type::Input) return;
  switch (e.input.kind) {
    case InputEvent::Kind::Key:
      out.Byte(e.input.key.ascii);
      out.Byte(e.input.key.scan);
      break;
    case InputEvent::Kind::Keypad: out.Byte(static_cast<uint8_t>(e.input.a)); break;
    case InputEvent::Kind::CtrlBreak: break;
    case InputEvent::Kind::MouseMove:
      out.Signed(e.input.a - mouseX);
      out.Signed(e.input.b - mouseY);
      mouseX = e.input.a;
      mouseY = e.input.b;
      break;
    case InputEvent::Kind::MouseButtons: out.Byte(static_cast<uint8_t>(e.input.a)); break;
  }
}

// The head's meaning put into `e`; false when it is no event's.
bool ReadHead(Reader& in, uint8_t head, RunEvent& e) {
  // Refuses the two unused top bits, and with kHeadMore any kind above kMouseCounts or a check
  // flag.
  if (head & ~(kHeadStill | kHeadCheck | kHeadMore | 7) ||
      ((head & kHeadMore) && ((head & 7) > kMouseCounts || (head & kHeadCheck))))
    return in.Fail("an event is wrong");
  const uint8_t kind = head & 7;
  if (head & kHeadMore) {
    e.type = kind == kFilesChanged ? RunEvent::Type::FilesChanged : RunEvent::Type::MouseCounts;
    if (e.type == RunEvent::Type::MouseCounts) e.input.kind = InputEvent::Kind::MouseButtons;
  } else if (kind == kHostQuit) {
    e.type = RunEvent::Type::HostQuit;
  } else if (kind == kHostSave) {
    e.type = RunEvent::Type::HostSave;
  } else if (kind == kResumed) {
    e.type = RunEvent::Type::Resumed;
  } else {
    // The type is not set here, so `e` must come in freshly constructed.
    e.input.kind = static_cast<InputEvent::Kind>(kind);
  }
  // The flag repeats what the kind already implies, so a mismatch shows damage: a plain key must
  // be 0x10, and 0x00 is refused.
  if (static_cast<bool>(head & kHeadCheck) != Checked(e)) return in.Fail("an event is wrong");
  e.still = (head & kHeadStill) ? 1 : 0;  // the count itself comes later
  return true;
}

void ReadStill(Reader& in, RunEvent& e) {
  // Here `still` is only the flag left by ReadHead; the real count replaces it. Zero is refused
  // below because the writer leaves a zero count out.
  if (!e.still) return;
  const uint64_t still = in.Varint();
  if (in.ok() && (still == 0 || still > UINT32_MAX)) in.Fail("an event is wrong");
  e.still = static_cast<uint32_t>(still);
}

void ReadValue(Reader& in, RunEvent& e, int64_t& mouseX, int64_t& mouseY) {
  if (e.type == RunEvent::Type::MouseCounts) {
    e.input.a = in.Byte();
    e.input.b = in.Byte();
    if (e.input.a > 7 || e.input.b > 7) in.Fail("an event is wrong");
  }
  if (e.type != RunEvent::Type::Input) return;
  switch (e.input.kind) {
    case InputEvent::Kind::Key:
      e.input.key.ascii = in.Byte();
      e.input.key.scan = in.Byte();
      break;
    case InputEvent::Kind::Keypad:
      e.input.a = in.Byte();
      if (e.input.a > 9) in.Fail("an event is wrong");
      break;
    case InputEvent::Kind::CtrlBreak: break;
    case InputEvent::Kind::MouseMove: {
      const int64_t dx = in.Signed(), dy = in.Signed();
      // The differences are bounded before they are added, since a damaged one could be large
      // enough to overflow the sum. The position is then bounded too, so it fits the int fields.
      if (dx > kFarthest || dx < -kFarthest || dy > kFarthest || dy < -kFarthest) {
        in.Fail("an event is wrong");
        return;
      }
      mouseX += dx;
      mouseY += dy;
      if (mouseX > kFarthest || mouseX < -kFarthest || mouseY > kFarthest || mouseY < -kFarthest) {
        in.Fail("an event is wrong");
        return;
      }
      e.input.a = static_cast<int>(mouseX);
      e.input.b = static_cast<int>(mouseY);
      break;
    }
    case InputEvent::Kind::MouseButtons:
      e.input.a = in.Byte();
      if (e.input.a > 7) in.Fail("an event is wrong");
      break;
  }
}

// Version 2's checks: the kept bits of two check bytes a byte, the first in the low half.
void WriteChecks(const std::vector<RunEvent>& events, Writer& out) {
  int half = 0;
  uint8_t pair = 0;
  for (const RunEvent& e : events) {
    if (!Checked(e)) continue;
    pair |= static_cast<uint8_t>((e.check & kCheckMask) << (4 * half));
    // Kept bits 3 and then 10 make the byte 0xA3.
    if (++half == 2) out.Byte(pair), pair = 0, half = 0;
  }
  // An odd number of checks leaves the last high half zero, which ReadChecks insists on.
  if (half) out.Byte(pair);
}

// Depends on the types and kinds already being in place, as Checked picks the events that take a
// half byte.
void ReadChecks(Reader& in, std::vector<RunEvent>& events) {
  int half = 0;
  uint8_t pair = 0;
  for (RunEvent& e : events) {
    if (!Checked(e)) continue;
    if (half == 0) pair = in.Byte();
    e.check = (pair >> (4 * half)) & kCheckMask;
    half ^= 1;
  }
  if (in.ok() && half && (pair >> 4)) in.Fail("an event is wrong");
}

// Version 1: each event whole, its time in µs since the one before.
void DecodeWhole(Reader& in, std::vector<RunEvent>& events, uint64_t count, uint64_t& us) {
  int64_t mouseX = 0, mouseY = 0;
  for (uint64_t i = 0; i < count && in.ok(); ++i) {
    RunEvent e;
    const uint8_t head = in.Byte();
    const uint64_t gap = in.Varint();
    if (!in.ok() || !ReadHead(in, head, e)) return;
    // `us` never exceeds kLatestUs, so the subtraction cannot wrap.
    if (gap > kLatestUs - us) return void(in.Fail("an event is wrong"));
    us += gap;
    e.us = us;
    ReadStill(in, e);
    ReadValue(in, e, mouseX, mouseY);
    // Version 1 keeps the whole check byte, version 2 only the bits in kCheckMask.
    if (Checked(e)) e.check = in.Byte();
    events.push_back(e);
  }
}

// Version 2: the streams one after the other, each over every event.
void DecodeStreams(Reader& in, std::vector<RunEvent>& events, uint64_t count, uint64_t& us) {
  // Events exist at full count before they are read, so after a fault the tail holds unfilled
  // ones.
  events.resize(count);
  // Heads come first because the later streams hold no kinds of their own: which events have a
  // count, a value or a check is known only from here.
  for (RunEvent& e : events) {
    const uint8_t head = in.Byte();
    if (!in.ok() || !ReadHead(in, head, e)) return;
  }
  for (RunEvent& e : events) {
    const uint64_t gap = ReadGap(in);
    if (!in.ok()) return;
    if (gap > kLatestUs - us) return void(in.Fail("an event is wrong"));
    us += gap;
    e.us = us;
  }
  for (RunEvent& e : events) ReadStill(in, e);
  int64_t mouseX = 0, mouseY = 0;
  for (RunEvent& e : events) ReadValue(in, e, mouseX, mouseY);
  ReadChecks(in, events);
}

}  // namespace

// Writes version 2 only: the count, then heads, gaps, poll counts, values and checks, in the order
// DecodeStreams reads them. Like fields lie side by side this way.
void EncodeEvents(const std::vector<RunEvent>& events, Writer& out) {
  out.Varint(events.size());
  for (const RunEvent& e : events) out.Byte(HeadOf(e));
  uint64_t lastUs = 0;
  for (const RunEvent& e : events) {
    // The times must not decrease, or the unsigned difference wraps to a huge gap.
    WriteGap(e.us - lastUs, out);
    lastUs = e.us;
  }
  for (const RunEvent& e : events)
    if (e.still) out.Varint(e.still);
  int mouseX = 0, mouseY = 0;
  for (const RunEvent& e : events) WriteValue(e, mouseX, mouseY, out);
  WriteChecks(events, out);
}

// The caller must look at the reader's error afterwards, as `events` may be partly filled after a
// fault. `endUs` ends as the last event's time, or 0 without events. Any version but 1 is read as
// version 2.
void DecodeEvents(Reader& in, unsigned version, std::vector<RunEvent>& events, uint64_t& endUs) {
  // An event takes at least two bytes, head and gap, so the count, and the memory reserved for it,
  // is limited by the bytes left.
  const uint64_t count = in.Count(2, UINT32_MAX, "events");
  endUs = 0;
  // Clearing first makes the later resize construct every event anew, which ReadHead relies on.
  events.clear();
  if (version == 1) {
    events.reserve(count);
    DecodeWhole(in, events, count, endUs);
  } else {
    DecodeStreams(in, events, count, endUs);
  }
}

}  // namespace krox::replay
