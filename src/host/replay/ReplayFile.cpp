// SPDX-License-Identifier: GPL-2.0-or-later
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
#include "host/replay/ByteCoding.h"
#include "host/replay/EventStreams.h"
#include "platform/DosHost.h"

namespace krox::replay {
namespace {

// Turns a run record into the bytes of a replay file and back. Encoding lays the record out field
// by field, packs that body with zlib and puts it behind a fixed header holding magic, version and
// unpacked size. Decoding checks the header first, unpacks to exactly the announced size, then
// reads the body. The body carries no field tags, so EncodeBody and DecodeBody have to keep the
// same order. Faults in the body are noted in the reader, which DecodeReplay asks at the end
// before it hands out a record.
constexpr size_t kMaxPath = 260;
constexpr size_t kMaxListing = 65536;
constexpr size_t kMaxReads = 1u << 20;

// A path of drive C: whose every part is an 8.3 name as DOS writes it: nothing in
// a replay can name a place outside the folder it plays in.
bool ValidPath(const std::string& path) {
  // Searching backwards from position 0 tests the prefix alone. The bare root "C:\" is refused
  // too, as it names no file or folder.
  if (path.rfind("C:\\", 0) != 0 || path.size() <= 3) return false;
  size_t start = 3;
  for (;;) {
    // For "C:\LEVELS\A.LEV" the first pass takes positions 3 to 8, "LEVELS", and the second starts
    // at 10 and takes "A.LEV", which no backslash follows.
    const size_t end = path.find('\\', start);
    const std::string part = path.substr(start, end == std::string::npos ? end : end - start);
    // A name that normalizing would alter is refused, not corrected, so one file cannot turn up
    // under two spellings.
    const auto normal = dosfs::NormalizeName(part);
    if (!normal || *normal != part) return false;
    if (end == std::string::npos) return true;
    start = end + 1;
  }
}

std::string ReadPath(Reader& in) {
  const auto bytes = in.Bytes(kMaxPath);
  std::string path(bytes.begin(), bytes.end());
  // Judged only while the reader is well: a path cut short by the end of the data is a reading
  // error, not a bad name.
  if (in.ok() && !ValidPath(path)) in.Fail("a file name is no DOS path of drive C:");
  return path;
}

void EncodeBody(const RunRecord& r, Writer& out) {
  const MachineConfig& c = r.config;
  out.Byte(static_cast<uint8_t>(c.adapter));
  // One bit each from the lowest up: mouse and Num Lock alone give 1 + 4 = 5. DecodeBody refuses
  // values above 15, so a fifth flag needs its check changed as well.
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
    // Indexes go out as differences, which stay small: 3, 7, 12 become 3, 4, 5. The subtraction is
    // unsigned, so the reads must stand in ascending order.
    out.Varint(read.index - lastIndex);
    lastIndex = read.index;
    out.Bytes(read.path.data(), read.path.size());
    out.Byte(read.shipped);
    out.U64(read.digest);
    // The shipped byte written above tells the decoder whether content follows.
    if (!read.shipped) out.Bytes(read.content.data(), read.content.size());
  }
  EncodeEvents(r.events, out);
  out.Byte(r.final.has_value());
  if (r.final) {
    const FinalState& f = *r.final;
    out.Varint(f.endUs);
    out.Byte(f.exitCode.has_value());
    if (f.exitCode) out.Signed(*f.exitCode);
    for (const uint64_t d : {f.display, f.palette, f.files, f.topTen}) out.U64(d);
  }
}

void DecodeBody(Reader& in, unsigned version, RunRecord& r) {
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
  // Past the end of the data the values mean nothing, so they are judged only after a good read.
  if (!in.ok()) return;
  // The numbers are checked before they are cast to their enums below; the clock may be at most
  // 86399, the last second of a day.
  if (flags > 15 || language > static_cast<uint8_t>(Language::English) || clock >= 24 * 3600 ||
      phase > static_cast<uint8_t>(GameNotes::Phase::NameEntry)) {
    in.Fail("its machine is unknown");
    return;
  }
  c.language = static_cast<Language>(language);
  c.clockStartSeconds = static_cast<uint32_t>(clock);
  r.endPhase = static_cast<GameNotes::Phase>(phase);
  // An entry takes at least three bytes: the length of its path, its kind and its size.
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
    // The first read may have index 0, but a later one may not repeat the index before it:
    // playback looks reads up by index, and one of the two would be lost. The call to back() is
    // good because each earlier pass has added a read.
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
  uint64_t us = 0;
  // Leaves the time of the last event in `us`, against which the end time is checked below.
  DecodeEvents(in, version, r.events, us);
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
      // A DOS exit code is a single byte.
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
  // The body must be used up exactly; bytes left over mean that writer and reader disagree about
  // its layout.
  if (in.ok() && in.Left() != 0) in.Fail("bytes follow its end");
}

// Low byte first, whatever the host's own order: version 2 is stored as 02 00.
void Put16(std::vector<uint8_t>& out, size_t at, uint16_t v) {
  out[at] = static_cast<uint8_t>(v);
  out[at + 1] = static_cast<uint8_t>(v >> 8);
}

// Unpacks a zlib stream into exactly `out`; what is wrong with it, or null.
const char* Inflate(const uint8_t* data, size_t size, std::vector<uint8_t>& out) {
  // Zeroed, so that zlib finds null allocators and uses its own.
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return "malformed: it cannot be unpacked";
  z.next_in = const_cast<Bytef*>(data);
  // Both sizes fit zlib's narrower type, because DecodeReplay has held them to its limits before
  // the call.
  z.avail_in = static_cast<uInt>(size);
  uint8_t probe = 0;
  // An empty vector may give a null pointer, which inflate refuses even with no room asked for;
  // the probe stands in for it.
  z.next_out = out.empty() ? &probe : out.data();
  z.avail_out = static_cast<uInt>(out.size());
  int result = inflate(&z, Z_FINISH);
  bool larger = false;
  // A full buffer leaves open whether the stream is at its end. One spare byte settles it: with
  // 100 bytes announced and 101 packed, the last lands in the probe and the record is too large;
  // if the probe stays empty, the stream either ends properly or was cut off.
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
  // Must come before the size test, or a stream cut short would be reported as a record smaller
  // than announced.
  if (result != Z_STREAM_END) return "truncated: its compressed record ends early";
  if (produced != out.size()) return "malformed: its record is smaller than it says";
  if (leftOver) return "malformed: bytes follow its compressed record";
  return nullptr;
}

}  // namespace

std::vector<uint8_t> EncodeReplay(const RunRecord& record) {
  Writer body;
  EncodeBody(record, body);
  // Goes in as the room available, zlib's worst case for this size, and comes back from compress2
  // as the bytes used, to which the file is then cut.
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
  // Compares only as many magic bytes as there are, so that a file cut off within its magic is
  // called truncated below and not malformed.
  if (bytes.empty() ||
      std::memcmp(bytes.data(), kReplayMagic, std::min(bytes.size(), sizeof kReplayMagic)) != 0) {
    return fail("malformed: no Krox replay");
  }
  if (bytes.size() < kHeaderBytes) return fail("truncated: it ends inside its header");
  const unsigned version = bytes[8] | bytes[9] << 8;
  // Asked before the two zero bytes are checked, so that a later format which uses them is still
  // reported as a later version.
  if (version > kReplayVersion) {
    return fail("made by a later Krox (replay version " + std::to_string(version) +
                "; this one reads version " + std::to_string(kReplayVersion) + ")");
  }
  if (version == 0 || bytes[10] != 0 || bytes[11] != 0)
    return fail("malformed: its header is wrong");
  // The top byte is widened first, since shifting it by 24 as a signed int could overflow.
  const uint32_t size = bytes[12] | bytes[13] << 8 | bytes[14] << 16 | uint32_t{bytes[15]} << 24;
  // Checked before the buffer is allocated, because the header alone decides how much memory that
  // takes.
  if (size > kMaxRecordBytes) return fail("oversized: its record is larger than any run's");
  std::vector<uint8_t> body(size);
  if (const char* fault = Inflate(bytes.data() + kHeaderBytes, bytes.size() - kHeaderBytes, body)) {
    return fail(fault);
  }
  Reader in(body.data(), body.size());
  RunRecord record;
  DecodeBody(in, version, record);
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
  // The last, partly filled chunk makes read() fail but still counts in gcount(), so both are
  // asked.
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    bytes.insert(bytes.end(), chunk, chunk + in.gcount());
    // Stops at most one chunk past the limit; DecodeReplay then reports the file as oversized.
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
