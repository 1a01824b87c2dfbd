// SPDX-License-Identifier: GPL-2.0-or-later
// PSF console font reader: header, glyph bitmaps and the Unicode table of both
// PSF versions; zlib's gz reader also passes uncompressed files through.
#include "Psf.h"

#include <zlib.h>

#include <stdexcept>

namespace fontgen {
namespace {

// Reads the file through zlib in blocks of up to 4096 bytes; gzread returns 0 at the end and a
// negative number on an error. The handle is closed before the error is thrown, so a failed read
// does not leak it.
std::vector<uint8_t> ReadWholeFile(const std::string& path) {
  gzFile file = gzopen(path.c_str(), "rb");
  if (file == nullptr) throw std::runtime_error("cannot open the console font " + path);
  std::vector<uint8_t> bytes;
  uint8_t buffer[4096];
  int n;
  while ((n = gzread(file, buffer, sizeof buffer)) > 0)
    bytes.insert(bytes.end(), buffer, buffer + n);
  bool failed = n < 0;
  gzclose(file);
  if (failed) throw std::runtime_error("cannot read the console font " + path);
  return bytes;
}

// The caller must have checked that four bytes exist from at on. The top byte is cast first, since
// shifting a promoted int by 24 could reach its sign bit. Bytes 72 B5 4A 86 give 0x864AB572.
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// Decodes one UTF-8 sequence at `at`; returns false on a malformed one.
bool DecodeUtf8(const std::vector<uint8_t>& b, size_t& at, size_t end, char32_t& out) {
  uint8_t lead = b[at];
  int extra = lead < 0x80             ? 0
              : (lead & 0xE0) == 0xC0 ? 1
              : (lead & 0xF0) == 0xE0 ? 2
              : (lead & 0xF8) == 0xF0 ? 3
                                      : -1;
  if (extra < 0 || at + extra >= end) return false;
  // The mask keeps the payload bits of the lead byte: five for one extra byte, four for two, three
  // for three. C3 A4 gives 3, then 3 << 6 | 0x24 = 0xE4.
  out = extra == 0 ? lead : lead & (0x3F >> extra);
  for (int i = 1; i <= extra; ++i) {
    if ((b[at + i] & 0xC0) != 0x80) return false;
    out = out << 6 | (b[at + i] & 0x3F);
  }
  // The position moves only once the whole sequence has passed.
  at += extra + 1;
  return true;
}

}  // namespace

ConsoleFont ReadConsoleFont(const std::string& path) {
  std::vector<uint8_t> b = ReadWholeFile(path);
  auto fail = [&](const std::string& what) { return std::runtime_error(path + ": " + what); };
  ConsoleFont font;
  size_t glyphCount = 0, glyphBytes = 0, dataAt = 0;
  bool hasTable = false, psf2 = false;
  if (b.size() >= 4 && b[0] == 0x36 && b[1] == 0x04) {
    uint8_t mode = b[2];
    glyphCount = (mode & 0x01) ? 512 : 256;
    hasTable = (mode & 0x06) != 0;
    font.width = 8;
    font.height = b[3];
    font.bytesPerRow = 1;
    glyphBytes = font.height;
    dataAt = 4;
  } else if (b.size() >= 32 && Le32(b, 0) == 0x864AB572) {
    psf2 = true;
    dataAt = Le32(b, 8);
    hasTable = (Le32(b, 12) & 1) != 0;
    glyphCount = Le32(b, 16);
    glyphBytes = Le32(b, 20);
    font.height = static_cast<int>(Le32(b, 24));
    font.width = static_cast<int>(Le32(b, 28));
    font.bytesPerRow = (font.width + 7) / 8;
    // These limits also bound the product used below: 65536 glyphs of at most 8 * 64 = 512 bytes.
    // A size too large for int that turns negative fails here too.
    if (font.width <= 0 || font.height <= 0 || font.width > 64 || font.height > 64 ||
        glyphCount > 65536 || glyphBytes != static_cast<size_t>(font.bytesPerRow * font.height))
      throw fail("implausible PSF2 header");
  } else {
    throw fail("not a PSF console font");
  }
  if (!hasTable) throw fail("the font has no Unicode table");
  // dataAt is compared first, because the unsigned subtraction would wrap if it lay past the end.
  if (font.height == 0 || dataAt > b.size() || glyphCount * glyphBytes > b.size() - dataAt)
    throw fail("file ends inside the glyphs");
  for (size_t g = 0; g < glyphCount; ++g) {
    auto first = b.begin() + static_cast<std::ptrdiff_t>(dataAt + g * glyphBytes);
    font.glyphs.emplace_back(first, first + static_cast<std::ptrdiff_t>(glyphBytes));
  }
  // The table lists, glyph by glyph, the code points it shows, then a terminator;
  // a sequence marker introduces combining sequences, which a single cell ignores.
  size_t at = dataAt + glyphCount * glyphBytes;
  for (size_t g = 0; g < glyphCount; ++g) {
    // Once set, this holds until the glyph's terminator, so code points listed after the first
    // marker are read but not mapped.
    bool inSequence = false;
    for (;;) {
      if (psf2) {
        if (at >= b.size()) throw fail("Unicode table ends early");
        // 0xFF and 0xFE never occur in UTF-8, so they are tested before decoding.
        if (b[at] == 0xFF) {
          ++at;
          break;
        }
        if (b[at] == 0xFE) {
          inSequence = true;
          ++at;
          continue;
        }
        char32_t cp;
        if (!DecodeUtf8(b, at, b.size(), cp)) throw fail("bad UTF-8 in the Unicode table");
        // When several glyphs list the same code point, the first one keeps it.
        if (!inSequence) font.glyphOf.try_emplace(cp, static_cast<int>(g));
      } else {
        if (at + 1 >= b.size()) throw fail("Unicode table ends early");
        char32_t cp = b[at] | b[at + 1] << 8;
        at += 2;
        if (cp == 0xFFFF) break;
        if (cp == 0xFFFE) {
          inSequence = true;
          continue;
        }
        if (!inSequence) font.glyphOf.try_emplace(cp, static_cast<int>(g));
      }
    }
  }
  return font;
}

}  // namespace fontgen
