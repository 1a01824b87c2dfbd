// SPDX-License-Identifier: GPL-2.0-or-later
// Planar display memory, adapter registers and the colour path to RGB.
#include "platform/Video.h"

#include <algorithm>
#include <cstring>

#include "platform/PlaneWords.h"

namespace krox {

namespace {

// An EGA colour value (bits 0-5: blue, green, red, then the low-intensity blue,
// green, red) as 6-bit DAC intensities.
std::array<uint8_t, 3> EgaColour(uint8_t v) {
  auto channel = [v](int primary, int secondary) {
    return static_cast<uint8_t>(((v >> primary) & 1) * 42 + ((v >> secondary) & 1) * 21);
  };
  return {channel(2, 5), channel(1, 4), channel(0, 3)};
}

uint32_t Pack(const std::array<uint8_t, 3>& c) {
  auto eight = [](uint8_t six) { return static_cast<uint32_t>((six & 63) * 255 / 63); };
  return eight(c[0]) << 16 | eight(c[1]) << 8 | eight(c[2]);
}

}  // namespace

Video::Video() {
  ResetColours();
  ResetRegisters();
}

void Video::ResetColours() {
  palette_ = kDefaultPalette;
  for (auto& reg : dac_) reg = {0, 0, 0};
  for (int v = 0; v < 64; ++v) dac_[v] = EgaColour(static_cast<uint8_t>(v));
  ++generation_;
}

void Video::ResetRegisters() {
  mapMask_ = 0x0F;
  gc_ = {};
  gc_[8] = 0xFF;  // bit mask: all bits from the processor
}

namespace {
// n bytes of one value, as stores of a fixed size (the last one overlapping the one
// before): most spans are a few bytes (the faces of a stone, a field's background),
// for which a call to memset, or the string instruction a compiler puts in its place,
// costs more than the bytes.
void FillBytes(uint8_t* at, int n, uint8_t value) {
  const auto store = [&]<typename Word>(Word) {
    Word word;
    std::memset(&word, value, sizeof word);
    for (int i = 0; i + static_cast<int>(sizeof word) < n; i += sizeof word)
      std::memcpy(at + i, &word, sizeof word);
    std::memcpy(at + n - sizeof word, &word, sizeof word);
  };
  if (n >= 16) {
    store(std::array<uint64_t, 2>{});
  } else if (n >= 8) {
    store(uint64_t{});
  } else if (n >= 4) {
    store(uint32_t{});
  } else if (n >= 2) {
    store(uint16_t{});
  } else if (n == 1) {
    at[0] = value;
  }
}
}  // namespace

void Video::FillBox(int page, int y1, int y2, int x1, int x2, uint8_t colour) {
  x1 = std::max(x1, 0);
  x2 = std::min(x2, kWidth - 1);
  y1 = std::max(y1, 0);
  y2 = std::min(y2, kHeight - 1);
  if (y1 > y2 || x1 > x2) return;
  const unsigned start = kPageOffset[page & 1] + y1 * kBytesPerLine;
  const int first = x1 >> 3, last = x2 >> 3;
  const auto firstMask = static_cast<uint8_t>(0xFF >> (x1 & 7));
  const auto lastMask = static_cast<uint8_t>(0xFF << (7 - (x2 & 7)));
  if (last - first < 8) {
    // Most spans are up to eight bytes: one load and one store a plane. The word may
    // reach past the row; its other bytes are stored back as they were.
    using namespace plane_words;
    const uint64_t mask = SpanMask(last - first + 1, firstMask, lastMask);
    const uint64_t on[4] = {
        (0 - uint64_t{colour & 1u}) & mask, (0 - uint64_t{colour >> 1 & 1u}) & mask,
        (0 - uint64_t{colour >> 2 & 1u}) & mask, (0 - uint64_t{colour >> 3 & 1u}) & mask};
    unsigned at = start + first;
    for (int y = y1; y <= y2; ++y, at += kBytesPerLine) {
      for (int p = 0; p < 4; ++p) {
        uint8_t* d = planes_[p].data() + at;
        Store(d, (Load(d) & ~mask) | on[p]);
      }
      Wrote(page, y);
    }
    ++generation_;
    return;
  }
  for (int y = y1; y <= y2; ++y) {
    const unsigned row = start + (y - y1) * kBytesPerLine;
    for (int p = 0; p < 4; ++p) {
      uint8_t* line = planes_[p].data() + row;
      const bool on = colour >> p & 1;
      auto apply = [on](uint8_t& b, uint8_t mask) {
        b = on ? static_cast<uint8_t>(b | mask) : static_cast<uint8_t>(b & ~mask);
      };
      apply(line[first], firstMask);
      FillBytes(line + first + 1, last - first - 1, on ? 0xFF : 0x00);
      apply(line[last], lastMask);
    }
    Wrote(page, y);
  }
  ++generation_;
}

namespace {
// One putimage operation on a run of display memory bytes, the end bytes masked.
template <int Op>
void CombineRun(uint8_t* d, const uint8_t* s, int n, uint8_t firstMask, uint8_t lastMask) {
  const auto one = [](uint8_t& out, uint8_t in, uint8_t m) {
    if constexpr (Op == 1) out = static_cast<uint8_t>(out ^ (in & m));
    if constexpr (Op == 2) out = static_cast<uint8_t>(out | (in & m));
    if constexpr (Op == 3) out = static_cast<uint8_t>(out & (in | ~m));
    if constexpr (Op == 0) out = static_cast<uint8_t>((out & ~m) | (in & m));
  };
  if (n == 1) {
    one(d[0], s[0], firstMask & lastMask);
    return;
  }
  one(d[0], s[0], firstMask);
  for (int i = 1; i < n - 1; ++i) one(d[i], s[i], 0xFF);
  one(d[n - 1], s[n - 1], lastMask);
}
}  // namespace

void Video::CombineBytes(int page, int y, int first, int last, uint8_t firstMask, uint8_t lastMask,
                         const uint8_t* bits, int stride, int op) {
  const unsigned offset = kPageOffset[page & 1] + y * kBytesPerLine + first;
  const int n = last - first + 1;
  for (int p = 0; p < 4; ++p) {
    uint8_t* d = &planes_[p][offset];
    const uint8_t* in = bits + p * stride;
    switch (op) {
      case 1: CombineRun<1>(d, in, n, firstMask, lastMask); break;
      case 2: CombineRun<2>(d, in, n, firstMask, lastMask); break;
      case 3: CombineRun<3>(d, in, n, firstMask, lastMask); break;
      default: CombineRun<0>(d, in, n, firstMask, lastMask); break;
    }
  }
  Wrote(page, y);
  ++generation_;
}

void Video::ClearPage(int page) {
  const unsigned start = kPageOffset[page & 1];
  for (auto& plane : planes_) std::fill_n(plane.begin() + start, kPageBytes, 0);
  if (keepWritten_) written_[page & 1].fill(1);
  ++generation_;
}

void Video::OutPort(uint16_t port, uint8_t value) {
  switch (port) {
    case 0x3C4: sequencerIndex_ = value; break;
    case 0x3C5:
      if (sequencerIndex_ == 2) mapMask_ = value & 0x0F;
      break;
    case 0x3CE: gcIndex_ = value; break;
    case 0x3CF:
      if (gcIndex_ < gc_.size()) gc_[gcIndex_] = value;
      break;
    default: break;
  }
}

uint8_t Video::InPort(uint16_t port) const {
  switch (port) {
    case 0x3C4: return sequencerIndex_;
    case 0x3C5: return sequencerIndex_ == 2 ? mapMask_ : 0;
    case 0x3CE: return gcIndex_;
    case 0x3CF: return gcIndex_ < gc_.size() ? gc_[gcIndex_] : 0;
    default: return 0xFF;
  }
}

uint8_t Video::CpuRead(uint16_t offset) {
  for (int p = 0; p < 4; ++p) latches_[p] = planes_[p][offset];
  return latches_[gc_[4] & 3];
}

void Video::CpuWrite(uint16_t offset, uint8_t value) {
  const int writeMode = gc_[5] & 3;
  for (int p = 0; p < 4; ++p) {
    if (!(mapMask_ >> p & 1)) continue;
    if (writeMode == 1) {
      planes_[p][offset] = latches_[p];
      continue;
    }
    const int rotate = gc_[3] & 7;
    uint8_t v = static_cast<uint8_t>((value >> rotate) | (value << ((8 - rotate) & 7)));
    switch (gc_[3] >> 3 & 3) {
      case 1: v &= latches_[p]; break;
      case 2: v |= latches_[p]; break;
      case 3: v ^= latches_[p]; break;
      default: break;
    }
    const uint8_t bitMask = gc_[8];
    planes_[p][offset] = static_cast<uint8_t>((v & bitMask) | (latches_[p] & ~bitMask));
  }
  WroteBytes(offset, 1);
  ++generation_;
}

void Video::CpuCopy(uint16_t from, uint16_t to, uint16_t count) {
  if (count == 0) return;
  const bool wraps = from + count > 0x10000 || to + count > 0x10000;
  const bool overlapsAhead = to > from && to < from + count;
  if ((gc_[5] & 3) != 1 || wraps || overlapsAhead) {
    // The general case, byte by byte as the processor would move them.
    const auto gen = generation_;
    for (uint16_t i = 0; i < count; ++i) {
      const uint8_t value = CpuRead(static_cast<uint16_t>(from + i));
      CpuWrite(static_cast<uint16_t>(to + i), value);
    }
    generation_ = gen + 1;
    return;
  }
  // Write mode 1: every enabled plane gets the bytes of the same plane; the latches
  // hold the last byte read.
  for (int p = 0; p < 4; ++p) {
    if (mapMask_ >> p & 1) std::copy_n(planes_[p].begin() + from, count, planes_[p].begin() + to);
    latches_[p] = planes_[p][from + count - 1];
  }
  WroteBytes(to, count);
  ++generation_;
}

void Video::WroteBytes(unsigned from, unsigned count) {
  if (!keepWritten_) return;
  for (int page = 0; page < 2; ++page) {
    // The bytes' overlap with the page, in lines.
    const unsigned start = kPageOffset[page];
    const unsigned first = std::max(from, start), end = std::min(from + count, start + kPageBytes);
    if (first >= end) continue;
    const unsigned line0 = (first - start) / kBytesPerLine,
                   line1 = (end - 1 - start) / kBytesPerLine;
    std::fill(written_[page].begin() + line0, written_[page].begin() + line1 + 1, 1);
  }
}

void Video::TakeWrittenLines(int page, std::bitset<kHeight>& lines) {
  if (!keepWritten_) {
    keepWritten_ = true;
    for (auto& p : written_) p.fill(1);
  }
  auto& written = written_[page & 1];
  for (unsigned y = 0; y < kHeight; ++y)
    if (written[y]) lines[y] = true;
  written.fill(0);
}

void Video::SetPaletteEntry(int index, uint8_t value) {
  palette_[index & 15] = value & 63;
  ++generation_;
}

void Video::SetDacRegister(int reg, uint8_t r, uint8_t g, uint8_t b) {
  dac_[reg & 255] = {static_cast<uint8_t>(r & 63), static_cast<uint8_t>(g & 63),
                     static_cast<uint8_t>(b & 63)};
  ++generation_;
}

uint32_t Video::Rgb(int index) const {
  const uint8_t value = palette_[index & 15];
  return adapter == Adapter::Vga ? Pack(dac_[value]) : Pack(EgaColour(value));
}

namespace {
// A plane byte (bit 7 the leftmost pixel) spread into four bytes of two pixels, bit 0
// of each nibble set where the plane's bit is: byte 0 holds pixels 0 and 1.
constexpr std::array<uint32_t, 256> kPlaneNibbles = [] {
  std::array<uint32_t, 256> t{};
  for (int b = 0; b < 256; ++b)
    for (int x = 0; x < 8; ++x)
      if (b >> (7 - x) & 1) t[b] |= 1u << (8 * (x / 2) + (x % 2 ? 0 : 4));
  return t;
}();
}  // namespace

void Video::VisualNibbles(uint8_t* out) const {
  if (textMode) {
    std::fill_n(out, kNibbleBytes, 0);
    return;
  }
  const unsigned start = kPageOffset[visualPage & 1];
  const uint8_t *p0 = &planes_[0][start], *p1 = &planes_[1][start], *p2 = &planes_[2][start],
                *p3 = &planes_[3][start];
  for (int i = 0; i < kPageBytes; ++i, out += 4) {
    const uint32_t four = kPlaneNibbles[p0[i]] | kPlaneNibbles[p1[i]] << 1 |
                          kPlaneNibbles[p2[i]] << 2 | kPlaneNibbles[p3[i]] << 3;
    out[0] = static_cast<uint8_t>(four);
    out[1] = static_cast<uint8_t>(four >> 8);
    out[2] = static_cast<uint8_t>(four >> 16);
    out[3] = static_cast<uint8_t>(four >> 24);
  }
}

}  // namespace krox
