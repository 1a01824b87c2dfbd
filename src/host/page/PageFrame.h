// SPDX-License-Identifier: GPL-2.0-or-later
// What the monitor shows at one moment: the visual page's planes, its 16 colours and
// the mouse pointer, copied out of the machine so that another thread or a later
// moment can turn it into pixels.
#pragma once
#include <array>
#include <bitset>
#include <cstdint>

#include "platform/Machine.h"

namespace krox::page {

struct PageFrame {
  std::array<std::array<uint8_t, Video::kPageBytes>, 4> planes{};
  std::array<uint32_t, 16> colours{};  // 0xRRGGBB of colour numbers 0-15
  bool textMode = false;
  bool pointerVisible = false;
  int pointerX = 0, pointerY = 0;
  // Lines of the planes known to equal those of the frame before, the one its
  // consumer took last (ChangeCapture knows them); the other lines are compared.
  std::bitset<Video::kHeight> unchangedRows;
  // Which of its ChangeCapture's captures filled the frame (0: none).
  uint64_t captureNumber = 0;
};

// A rectangle [x0, x1) x [y0, y1).
struct Span {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
};

// What decides whether a new frame is worth capturing: equal marks, equal pictures.
struct PageMark {
  uint64_t generation = UINT64_MAX;
  int page = -1;
  bool textMode = false, pointerVisible = false;
  int pointerX = 0, pointerY = 0;
  bool operator==(const PageMark&) const = default;
};
PageMark MarkOf(const Machine& machine);

// Copies the visual page and its colours (no pointer); no line is known unchanged.
void Capture(const Video& video, PageFrame& frame);
// ... and the mouse driver's pointer.
void Capture(const Machine& machine, PageFrame& frame);

// Captures frames for one consumer that takes them one after another, and tells in
// each which lines did not change since the frame it took before, so that the
// consumer compares only the others. Only the lines the machine wrote since the
// last capture are compared (the video memory tells them; this is its one taker),
// against a copy of the page as last captured; a frame that got the last capture
// and was not touched since gets only the changed lines copied.
class ChangeCapture {
 public:
  // Captures into `frame`. `untaken`: `frame` holds a frame the consumer never took
  // (it is replaced), so the lines that changed in that one count as changed too.
  void Capture(Machine& machine, PageFrame& frame, bool untaken);

 private:
  std::array<std::array<uint8_t, Video::kPageBytes>, 4> last_{};
  bool valid_ = false;
  int page_ = -1;          // the visual page when last_ was taken
  uint64_t captures_ = 0;  // the number of the last capture
};

}  // namespace krox::page
