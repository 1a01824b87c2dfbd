// SPDX-License-Identifier: GPL-2.0-or-later
// The replay body's byte coding: LEB128 varints, zigzag, strings, and a reader that
// stops at the first fault (hostile input: every read is checked against what is left).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace krox::replay {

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

}  // namespace krox::replay
