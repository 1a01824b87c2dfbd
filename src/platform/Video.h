// SPDX-License-Identifier: GPL-2.0-or-later
// The EGA/VGA adapter: display memory as four bit planes of 64 KiB (page 0 at
// offset 0, page 1 at 8000h), the sequencer map mask, the graphics controller's
// write modes and latches, the 16-entry palette and the VGA's 256 DAC registers.
#pragma once
#include <array>
#include <bitset>
#include <cstdint>
#include <cstring>

namespace krox {

enum class Adapter { Ega, Vga };

class Video {
 public:
  static constexpr int kWidth = 640, kHeight = 350;
  static constexpr int kBytesPerLine = 80;
  static constexpr int kPageBytes = kBytesPerLine * kHeight;  // 28000
  static constexpr uint16_t kPageOffset[2] = {0x0000, 0x8000};
  // The start palette of the EGA and VGA drivers.
  static constexpr std::array<uint8_t, 16> kDefaultPalette = {0,  1,  2,  3,  4,  5,  20, 7,
                                                              56, 57, 58, 59, 60, 61, 62, 63};

  Video();

  // Which adapter turns palette values into colours: an EGA shows the 64 EGA colour
  // values directly, a VGA passes them through its DAC registers.
  Adapter adapter = Adapter::Vga;

  // --- pixels of a page (outside the screen: reads give 0, writes do nothing) ---
  uint8_t Pixel(int page, int x, int y) const;
  void SetPixel(int page, int x, int y, uint8_t colour);
  // The same for a pixel the caller keeps on the screen.
  void SetPixelOnScreen(int page, int x, int y, uint8_t colour);
  // Bytes first..last of row y (pixels 8 first .. 8 last + 7): combines their pixels
  // with new pixels given as plane bits (`bits[p * stride + i]`: plane p's bits of
  // byte first + i), by putimage's operations 0 copy, 1 XOR, 2 OR, 3 AND; in the first
  // byte only the pixels of `firstMask`, in the last only those of `lastMask` (bit 7
  // the leftmost). Unclipped: the caller clips.
  void CombineBytes(int page, int y, int first, int last, uint8_t firstMask, uint8_t lastMask,
                    const uint8_t* bits, int stride, int op);
  // Sets the pixels of `bits` (bit 7 at x) in row y, x..x+7, to `colour`. Unclipped:
  // the caller keeps the eight pixels on the screen.
  void SetRowPixels(int page, int x, int y, uint8_t bits, uint8_t colour) {
    const unsigned offset = kPageOffset[page & 1] + y * kBytesPerLine + (x >> 3);
    // The two bytes the eight pixels touch, as a 16-bit load holds them (the first in
    // the low byte); the second may lie past the row's end.
    const auto shifted = static_cast<uint16_t>(bits << (8 - (x & 7)));
    const auto mask = static_cast<uint16_t>(shifted >> 8 | (shifted & 0xFF) << 8);
    for (int p = 0; p < 4; ++p) {
      const auto on = static_cast<uint16_t>(0 - (colour >> p & 1));
      uint8_t* d = &planes_[p][offset];
      uint16_t w;
      std::memcpy(&w, d, sizeof w);
      w = static_cast<uint16_t>((w & ~mask) | (on & mask));
      std::memcpy(d, &w, sizeof w);
    }
    Wrote(page, y);
    ++generation_;
  }
  // Sets the pixels x1..x2 of rows y1..y2 to `colour`, clipped, a plane byte at a time.
  void FillBox(int page, int y1, int y2, int x1, int x2, uint8_t colour);
  void FillSpan(int page, int y, int x1, int x2, uint8_t colour) {
    FillBox(page, y, y, x1, x2, colour);
  }
  // Fills the whole page with colour 0.
  void ClearPage(int page);

  // --- the processor's view: ports 3C4h/3C5h (sequencer), 3CEh/3CFh (graphics
  // controller) and the bytes of segment A000h ---
  void OutPort(uint16_t port, uint8_t value);
  uint8_t InPort(uint16_t port) const;
  // A read loads the four latches and returns the byte of the read-map plane.
  uint8_t CpuRead(uint16_t offset);
  // A write goes to the planes the map mask enables: write mode 0 stores the
  // (rotated, combined, bit-masked) byte, write mode 1 stores the latches.
  void CpuWrite(uint16_t offset, uint8_t value);
  // A block move within display memory (a string move of `count` bytes, first byte
  // first): the same as CpuRead(from + i) then CpuWrite(to + i, what it read) for
  // each byte, at the cost of one change.
  void CpuCopy(uint16_t from, uint16_t to, uint16_t count);
  // Restores the registers the BGI driver keeps (write mode 0, all planes).
  void ResetRegisters();

  // --- colours ---
  void SetPaletteEntry(int index, uint8_t value);
  void SetDacRegister(int reg, uint8_t r, uint8_t g, uint8_t b);
  uint8_t PaletteEntry(int index) const { return palette_[index & 15]; }
  // The colour (8 bits per channel, 0xRRGGBB) that colour number `index` shows now.
  uint32_t Rgb(int index) const;
  void ResetColours();  // start palette and the DAC's EGA colours

  // --- what the monitor shows ---
  int visualPage = 0;
  bool textMode = false;  // after ShutDown's BIOS mode 3 the graphics are gone
  // Colour numbers of the visual page, 640 x 350, row by row, two pixels a byte (the
  // left one in the high nibble): 320 bytes a row, as a 4-bit PNG stores them.
  static constexpr int kNibbleBytes = kWidth / 2 * kHeight;
  void VisualNibbles(uint8_t* out) const;

  // Grows with every change of display memory or colours; lets a presenter skip
  // frames in which nothing changed.
  uint64_t generation() const { return generation_; }
  // The lines of `page` written since the last call (whether or not the bytes
  // changed), added to `lines`, then forgotten: for the one consumer that follows
  // the picture line by line (the desktop's frame capture), which then looks at
  // those lines only. Lines are kept from the first call on, which gives them all
  // (a machine no one watches this way, the runner's, keeps none).
  void TakeWrittenLines(int page, std::bitset<kHeight>& lines);

  // Raw plane bytes, for tests and the presenter.
  const uint8_t* Plane(int p) const { return planes_[p & 3].data(); }

 private:
  // A plane and a gap after it: with planes exactly 64 KiB apart, the same byte of
  // each would share its low address bits, and the processor would take a store to
  // one plane for a store to the next and wait on it at every plane-by-plane step.
  struct Plane64K : std::array<uint8_t, 0x10000> {
    std::array<uint8_t, 320> gap;
  };
  std::array<Plane64K, 4> planes_{};
  // Eight bytes read or written from any byte of a page stay inside its plane: the
  // drawing that works a word at a time (spans, glyph rows, the flood fill) may reach
  // past a row's end, never past the plane.
  static_assert(kPageOffset[1] + kPageBytes + 8 <= 0x10000);
  std::array<uint8_t, 4> latches_{};
  uint8_t sequencerIndex_ = 0, mapMask_ = 0x0F;
  uint8_t gcIndex_ = 0;
  std::array<uint8_t, 9> gc_{};  // graphics controller registers 0-8
  std::array<uint8_t, 16> palette_ = kDefaultPalette;
  std::array<std::array<uint8_t, 3>, 256> dac_{};
  uint64_t generation_ = 0;
  // A byte a line of each page, set by every write to it (a store, where a bit
  // would cost a load and a store on every pixel), once someone takes them.
  bool keepWritten_ = false;
  std::array<std::array<uint8_t, kHeight>, 2> written_{};
  void Wrote(int page, int y) {
    if (keepWritten_) written_[page & 1][static_cast<unsigned>(y)] = 1;
  }
  // The lines that display memory bytes [from, from + count) belong to.
  void WroteBytes(unsigned from, unsigned count);
};

// Pixel by pixel is how most of the drawing reaches memory: inline, one plane after
// the other written out.
inline uint8_t Video::Pixel(int page, int x, int y) const {
  if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return 0;
  const unsigned offset = kPageOffset[page & 1] + y * kBytesPerLine + (x >> 3);
  const int bit = 7 - (x & 7);
  return static_cast<uint8_t>(
      ((planes_[0][offset] >> bit) & 1) | ((planes_[1][offset] >> bit) & 1) << 1 |
      ((planes_[2][offset] >> bit) & 1) << 2 | ((planes_[3][offset] >> bit) & 1) << 3);
}

inline void Video::SetPixel(int page, int x, int y, uint8_t colour) {
  if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return;
  SetPixelOnScreen(page, x, y, colour);
}

inline void Video::SetPixelOnScreen(int page, int x, int y, uint8_t colour) {
  const unsigned offset = kPageOffset[page & 1] + y * kBytesPerLine + (x >> 3);
  const auto mask = static_cast<uint8_t>(0x80 >> (x & 7));
  auto put = [&](int p) {
    uint8_t& b = planes_[p][offset];
    b = static_cast<uint8_t>((b & ~mask) | (-(colour >> p & 1) & mask));
  };
  put(0);
  put(1);
  put(2);
  put(3);
  Wrote(page, y);
  ++generation_;
}

}  // namespace krox
