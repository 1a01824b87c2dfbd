// Writing and reading the replay file's body (docs/replays.md), and its zlib frame.
#include "host/replay/ReplayFile.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "host/HostFiles.h"
#include "platform/DosHost.h"

namespace krox::replay {
namespace {

// Event heads: the low three bits say what it is, then whether a count of polls
// and a check byte follow.
constexpr uint8_t kHeadStill = 0x08, kHeadCheck = 0x10, kHeadMore = 0x20;
// With kHeadMore, the low bits say which of the rarer events it is.
enum : uint8_t { kFilesChanged, kMouseCounts };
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

constexpr size_t kMaxPath = 260;
constexpr size_t kMaxListing = 65536;
constexpr size_t kMaxReads = 1u << 20;

class Writer {
 public:
  void Byte(uint8_t b) { out.push_back(b); }
  void Varint(uint64_t v) {
    while (v >= 0x80) {
      Byte(static_cast<uint8_t>(v | 0x80));
      v >>= 7;
    }
    Byte(static_cast<uint8_t>(v));
  }
  void Signed(int64_t v) {
    Varint((static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63));
  }
  void U64(uint64_t v) {
    for (int i = 0; i < 8; ++i) Byte(static_cast<uint8_t>(v >> (8 * i)));
  }
  void Bytes(const void* data, size_t size) {
    Varint(size);
    const auto* p = static_cast<const uint8_t*>(data);
    out.insert(out.end(), p, p + size);
  }
  std::vector<uint8_t> out;
};

// Reads the body; the first fault sets `error` and makes every later read fail.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
  bool ok() const { return error.empty(); }
  bool Fail(const std::string& what) {
    if (error.empty()) error = what;
    return false;
  }
  uint8_t Byte() {
    if (p_ == end_) return Fail("it ends early"), 0;
    return *p_++;
  }
  uint64_t Varint() {
    uint64_t v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      const uint8_t b = Byte();
      if (!ok()) return 0;
      v |= uint64_t{b & 0x7Fu} << shift;
      if (!(b & 0x80)) return v;
    }
    return Fail("a number is too long"), 0;
  }
  int64_t Signed() {
    const uint64_t v = Varint();
    return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1);
  }
  uint64_t U64() {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= uint64_t{Byte()} << (8 * i);
    return v;
  }
  // A count of things that take at least `each` bytes apiece, at most `limit`.
  uint64_t Count(size_t each, uint64_t limit, const char* what) {
    const uint64_t n = Varint();
    if (ok() && (n > limit || n > Left() / each)) Fail(std::string("too many ") + what);
    return ok() ? n : 0;
  }
  std::vector<uint8_t> Bytes(uint64_t limit) {
    const uint64_t n = Varint();
    if (!ok()) return {};
    if (n > limit) return Fail("a file or name is too long"), std::vector<uint8_t>{};
    if (n > Left()) return Fail("it ends early"), std::vector<uint8_t>{};
    std::vector<uint8_t> bytes(p_, p_ + n);
    p_ += n;
    return bytes;
  }
  size_t Left() const { return static_cast<size_t>(end_ - p_); }
  std::string error;

 private:
  const uint8_t* p_;
  const uint8_t* end_;
};

// A path of drive C: whose every part is an 8.3 name as DOS writes it: nothing in
// a replay can name a place outside the folder it plays in.
bool ValidPath(const std::string& path) {
  if (path.rfind("C:\\", 0) != 0 || path.size() <= 3) return false;
  size_t start = 3;
  for (;;) {
    const size_t end = path.find('\\', start);
    const std::string part = path.substr(start, end == std::string::npos ? end : end - start);
    const auto normal = dosfs::NormalizeName(part);
    if (!normal || *normal != part) return false;
    if (end == std::string::npos) return true;
    start = end + 1;
  }
}

std::string ReadPath(Reader& in) {
  const auto bytes = in.Bytes(kMaxPath);
  std::string path(bytes.begin(), bytes.end());
  if (in.ok() && !ValidPath(path)) in.Fail("a file name is no DOS path of drive C:");
  return path;
}

void EncodeBody(const RunRecord& r, Writer& out) {
  const MachineConfig& c = r.config;
  out.Byte(static_cast<uint8_t>(c.adapter));
  out.Byte(static_cast<uint8_t>(c.mouse | c.soundCard << 1 | c.numLockOn << 2 | c.skipIntro << 3));
  out.Byte(static_cast<uint8_t>(c.language));
  out.Varint(c.clockStartSeconds);
  out.Byte(static_cast<uint8_t>(r.endPhase));
  out.Varint(r.listing.size());
  for (const ListedEntry& e : r.listing) {
    out.Bytes(e.path.data(), e.path.size());
    out.Byte(static_cast<uint8_t>(e.directory | e.readOnly << 1));
    out.Varint(e.size);
  }
  out.Varint(r.reads.size());
  uint32_t lastIndex = 0;
  for (const RecordedRead& read : r.reads) {
    out.Varint(read.index - lastIndex);
    lastIndex = read.index;
    out.Bytes(read.path.data(), read.path.size());
    out.Byte(read.shipped);
    out.U64(read.digest);
    if (!read.shipped) out.Bytes(read.content.data(), read.content.size());
  }
  out.Varint(r.events.size());
  uint64_t lastUs = 0;
  int mouseX = 0, mouseY = 0;
  for (const RunEvent& e : r.events) {
    uint8_t head = 0;
    bool check = false;
    switch (e.type) {
      case RunEvent::Type::HostQuit: head = kHostQuit; break;
      case RunEvent::Type::HostSave: head = kHostSave; break;
      case RunEvent::Type::Resumed: head = kResumed; break;
      case RunEvent::Type::FilesChanged: head = kHeadMore | kFilesChanged; break;
      case RunEvent::Type::MouseCounts: head = kHeadMore | kMouseCounts; break;
      case RunEvent::Type::Input:
        head = static_cast<uint8_t>(e.input.kind);
        check = e.input.kind != InputEvent::Kind::MouseMove;
        break;
    }
    if (e.still) head |= kHeadStill;
    if (check) head |= kHeadCheck;
    out.Byte(head);
    out.Varint(e.us - lastUs);
    lastUs = e.us;
    if (e.still) out.Varint(e.still);
    if (e.type == RunEvent::Type::MouseCounts) {
      out.Byte(static_cast<uint8_t>(e.input.a));
      out.Byte(static_cast<uint8_t>(e.input.b));
    }
    if (e.type == RunEvent::Type::Input) {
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
    if (check) out.Byte(e.check);
  }
  out.Byte(r.final.has_value());
  if (r.final) {
    const FinalState& f = *r.final;
    out.Varint(f.endUs);
    out.Byte(f.exitCode.has_value());
    if (f.exitCode) out.Signed(*f.exitCode);
    for (const uint64_t d : {f.display, f.palette, f.files, f.topTen}) out.U64(d);
  }
}

void DecodeBody(Reader& in, RunRecord& r) {
  MachineConfig& c = r.config;
  c.adapter = in.Byte();
  const uint8_t flags = in.Byte();
  c.mouse = flags & 1;
  c.soundCard = flags & 2;
  c.numLockOn = flags & 4;
  c.skipIntro = flags & 8;
  const uint8_t language = in.Byte();
  const uint64_t clock = in.Varint();
  const uint8_t phase = in.Byte();
  if (!in.ok()) return;
  if (flags > 15 || language > static_cast<uint8_t>(Language::English) || clock >= 24 * 3600 ||
      phase > static_cast<uint8_t>(GameNotes::Phase::NameEntry)) {
    in.Fail("its machine is unknown");
    return;
  }
  c.language = static_cast<Language>(language);
  c.clockStartSeconds = static_cast<uint32_t>(clock);
  r.endPhase = static_cast<GameNotes::Phase>(phase);
  const uint64_t listed = in.Count(3, kMaxListing, "files in the folder");
  for (uint64_t i = 0; i < listed && in.ok(); ++i) {
    ListedEntry e;
    e.path = ReadPath(in);
    const uint8_t kind = in.Byte();
    e.size = in.Varint();
    if (in.ok() && (kind > 3 || e.size > 0xFFFFFFFFu)) in.Fail("a file of the folder is wrong");
    e.directory = kind & 1;
    e.readOnly = kind & 2;
    r.listing.push_back(std::move(e));
  }
  const uint64_t reads = in.Count(12, kMaxReads, "files read");
  uint64_t index = 0;
  for (uint64_t i = 0; i < reads && in.ok(); ++i) {
    RecordedRead read;
    index += in.Varint();
    if (index > UINT32_MAX || (i > 0 && index == r.reads.back().index)) {
      in.Fail("its files are out of order");
      return;
    }
    read.index = static_cast<uint32_t>(index);
    read.path = ReadPath(in);
    const uint8_t shipped = in.Byte();
    read.digest = in.U64();
    if (in.ok() && shipped > 1) in.Fail("a file read is wrong");
    read.shipped = shipped;
    if (!read.shipped) read.content = in.Bytes(kMaxRecordedFile);
    r.reads.push_back(std::move(read));
  }
  const uint64_t events = in.Count(2, UINT32_MAX, "events");
  r.events.reserve(events);
  uint64_t us = 0;
  int64_t mouseX = 0, mouseY = 0;
  for (uint64_t i = 0; i < events && in.ok(); ++i) {
    RunEvent e;
    const uint8_t head = in.Byte();
    const uint64_t delta = in.Varint();
    if (!in.ok()) return;
    if (head & ~(kHeadStill | kHeadCheck | kHeadMore | 7) || delta > (uint64_t{1} << 50) - us ||
        ((head & kHeadMore) && ((head & 7) > kMouseCounts || (head & kHeadCheck)))) {
      in.Fail("an event is wrong");
      return;
    }
    us += delta;
    e.us = us;
    if (head & kHeadStill) {
      const uint64_t still = in.Varint();
      if (still == 0 || still > UINT32_MAX) in.Fail("an event is wrong");
      e.still = static_cast<uint32_t>(still);
    }
    const uint8_t kind = head & 7;
    bool check = false;
    if (head & kHeadMore) {
      e.type = kind == kFilesChanged ? RunEvent::Type::FilesChanged : RunEvent::Type::MouseCounts;
      if (e.type == RunEvent::Type::MouseCounts) {
        e.input.kind = InputEvent::Kind::MouseButtons;
        e.input.a = in.Byte();
        e.input.b = in.Byte();
        if (e.input.a > 7 || e.input.b > 7) in.Fail("an event is wrong");
      }
      r.events.push_back(e);
      continue;
    }
    switch (kind) {
      case kHostQuit: e.type = RunEvent::Type::HostQuit; break;
      case kHostSave: e.type = RunEvent::Type::HostSave; break;
      case kResumed: e.type = RunEvent::Type::Resumed; break;
      default:
        e.input.kind = static_cast<InputEvent::Kind>(kind);
        check = e.input.kind != InputEvent::Kind::MouseMove;
        break;
    }
    if (static_cast<bool>(head & kHeadCheck) != check) in.Fail("an event is wrong");
    if (e.type == RunEvent::Type::Input) {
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
          if (dx > 1 << 20 || dx < -(1 << 20) || dy > 1 << 20 || dy < -(1 << 20)) {
            in.Fail("an event is wrong");
            return;
          }
          mouseX += dx;
          mouseY += dy;
          if (mouseX > 1 << 20 || mouseX < -(1 << 20) || mouseY > 1 << 20 || mouseY < -(1 << 20)) {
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
    if (check) e.check = in.Byte();
    r.events.push_back(e);
  }
  const uint8_t hasFinal = in.Byte();
  if (!in.ok()) return;
  if (hasFinal > 1) {
    in.Fail("its end is wrong");
    return;
  }
  if (hasFinal) {
    FinalState f;
    f.endUs = in.Varint();
    const uint8_t hasExit = in.Byte();
    if (in.ok() && hasExit > 1) in.Fail("its end is wrong");
    if (hasExit) {
      const int64_t code = in.Signed();
      if (code < 0 || code > 255) in.Fail("its end is wrong");
      f.exitCode = static_cast<int>(code);
    }
    f.display = in.U64();
    f.palette = in.U64();
    f.files = in.U64();
    f.topTen = in.U64();
    if (in.ok() && f.endUs < us) in.Fail("it ends before its last event");
    r.final = f;
  }
  if (in.ok() && in.Left() != 0) in.Fail("bytes follow its end");
}

void Put16(std::vector<uint8_t>& out, size_t at, uint16_t v) {
  out[at] = static_cast<uint8_t>(v);
  out[at + 1] = static_cast<uint8_t>(v >> 8);
}

// Unpacks a zlib stream into exactly `out`; what is wrong with it, or null.
const char* Inflate(const uint8_t* data, size_t size, std::vector<uint8_t>& out) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return "malformed: it cannot be unpacked";
  z.next_in = const_cast<Bytef*>(data);
  z.avail_in = static_cast<uInt>(size);
  uint8_t probe = 0;
  z.next_out = out.empty() ? &probe : out.data();
  z.avail_out = static_cast<uInt>(out.size());
  int result = inflate(&z, Z_FINISH);
  bool larger = false;
  if (result == Z_BUF_ERROR && z.avail_out == 0) {
    // All of the record it announces is there: its stream must end now.
    z.next_out = &probe;
    z.avail_out = 1;
    result = inflate(&z, Z_FINISH);
    larger = z.avail_out == 0;
  }
  const uLong produced = z.total_out;
  const bool leftOver = z.avail_in > 0;
  inflateEnd(&z);
  if (larger) return "malformed: its record is larger than it says";
  if (result == Z_DATA_ERROR || result == Z_STREAM_ERROR || result == Z_MEM_ERROR)
    return "malformed: its compressed record is damaged";
  if (result != Z_STREAM_END) return "truncated: its compressed record ends early";
  if (produced != out.size()) return "malformed: its record is smaller than it says";
  if (leftOver) return "malformed: bytes follow its compressed record";
  return nullptr;
}

}  // namespace

std::vector<uint8_t> EncodeReplay(const RunRecord& record) {
  Writer body;
  EncodeBody(record, body);
  uLongf packed = compressBound(static_cast<uLong>(body.out.size()));
  std::vector<uint8_t> file(kHeaderBytes + packed);
  std::memcpy(file.data(), kReplayMagic, sizeof kReplayMagic);
  Put16(file, 8, kReplayVersion);
  Put16(file, 10, 0);
  const auto size = static_cast<uint32_t>(body.out.size());
  for (int i = 0; i < 4; ++i) file[12 + i] = static_cast<uint8_t>(size >> (8 * i));
  compress2(file.data() + kHeaderBytes, &packed, body.out.data(),
            static_cast<uLong>(body.out.size()), Z_BEST_COMPRESSION);
  file.resize(kHeaderBytes + packed);
  return file;
}

std::optional<RunRecord> DecodeReplay(const std::vector<uint8_t>& bytes, std::string* error) {
  auto fail = [&](const std::string& what) -> std::optional<RunRecord> {
    *error = what;
    return std::nullopt;
  };
  if (bytes.size() > kMaxReplayFileBytes) return fail("oversized: larger than any replay");
  if (bytes.empty() ||
      std::memcmp(bytes.data(), kReplayMagic, std::min(bytes.size(), sizeof kReplayMagic)) != 0) {
    return fail("malformed: no Krox replay");
  }
  if (bytes.size() < kHeaderBytes) return fail("truncated: it ends inside its header");
  const unsigned version = bytes[8] | bytes[9] << 8;
  if (version > kReplayVersion) {
    return fail("made by a later Krox (replay version " + std::to_string(version) +
                "; this one reads version " + std::to_string(kReplayVersion) + ")");
  }
  if (version == 0 || bytes[10] != 0 || bytes[11] != 0)
    return fail("malformed: its header is wrong");
  const uint32_t size = bytes[12] | bytes[13] << 8 | bytes[14] << 16 | uint32_t{bytes[15]} << 24;
  if (size > kMaxRecordBytes) return fail("oversized: its record is larger than any run's");
  std::vector<uint8_t> body(size);
  if (const char* fault = Inflate(bytes.data() + kHeaderBytes, bytes.size() - kHeaderBytes, body)) {
    return fail(fault);
  }
  Reader in(body.data(), body.size());
  RunRecord record;
  DecodeBody(in, record);
  if (!in.ok()) return fail("malformed: " + in.error);
  return record;
}

std::optional<RunRecord> ReadReplayFile(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = path + ": cannot be read";
    return std::nullopt;
  }
  std::vector<uint8_t> bytes;
  char chunk[65536];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    bytes.insert(bytes.end(), chunk, chunk + in.gcount());
    if (bytes.size() > kMaxReplayFileBytes) break;
  }
  if (in.bad()) {
    *error = path + ": cannot be read";
    return std::nullopt;
  }
  auto record = DecodeReplay(bytes, error);
  if (!record) *error = path + ": " + *error;
  return record;
}

bool WriteReplayFile(const std::string& path, const RunRecord& record, std::string* error) {
  const std::vector<uint8_t> bytes = EncodeReplay(record);
  // Through a temporary of its own, never a planted name, renamed into place.
  std::string reason;
  if (hostfiles::ReplaceFileWhole(
          path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), 0644,
          reason))
    return true;
  *error = path + ": " + reason;
  return false;
}

}  // namespace krox::replay
