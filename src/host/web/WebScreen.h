// The canvas: the visual page through the palette, the mouse pointer drawn over it,
// put on the page's 640 x 350 canvas (which the page scales to 4:3 with crisp pixels).
// Only what changed since the last picture is converted and put: the display memory
// bytes that differ, the pointer's old and new place, everything after a change of
// the colours or the page.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "platform/Machine.h"

namespace krox::web {

class WebScreen {
 public:
  WebScreen();
  // Shows the picture if anything that it shows changed; false when nothing did.
  bool Present(const Machine& machine);

 private:
  struct Shown {
    uint64_t generation = UINT64_MAX;
    int page = -1;
    bool textMode = false, pointerVisible = false;
    int pointerX = 0, pointerY = 0;
    bool operator==(const Shown&) const = default;
  };
  void MarkPointer(int x, int y);
  void Mark(int y, int firstByte, int lastByte);
  void ConvertRow(int y);
  void Put();

  Shown shown_;
  bool valid_ = false;  // the canvas shows shown_
  std::array<std::array<uint8_t, Video::kPageBytes>, 4> planes_{};  // as the canvas shows them
  std::array<uint32_t, 16> colours_{};  // canvas pixels of colour numbers 0-15
  std::vector<uint32_t> frame_;         // canvas pixels (RGBA bytes)
  // Per row, the byte columns to convert and put (first > last: none).
  std::array<int16_t, Video::kHeight> first_{}, last_{};
};

}  // namespace krox::web
