// What the monitor shows at one moment: the visual page's planes, its 16 colours and
// the mouse pointer, copied out of the machine so that another thread or a later
// moment can turn it into pixels.
#pragma once
#include <array>
#include <cstdint>

#include "platform/Machine.h"

namespace krox::page {

struct PageFrame {
  std::array<std::array<uint8_t, Video::kPageBytes>, 4> planes{};
  std::array<uint32_t, 16> colours{};  // 0xRRGGBB of colour numbers 0-15
  bool textMode = false;
  bool pointerVisible = false;
  int pointerX = 0, pointerY = 0;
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

// Copies the visual page and its colours (no pointer).
void Capture(const Video& video, PageFrame& frame);
// ... and the mouse driver's pointer.
void Capture(const Machine& machine, PageFrame& frame);

}  // namespace krox::page
