// The canvas: the visual page through the palette, the mouse pointer drawn over it,
// sent to the page's 640 x 350 canvas; only the rows and columns that changed since
// the last picture are put (the page scales the canvas to 4:3 with crisp pixels).
#pragma once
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
  Shown shown_;
  std::vector<uint32_t> rgb_;    // 0xRRGGBB, the page through the palette
  std::vector<uint32_t> frame_;  // canvas pixels (RGBA bytes), what the canvas shows
};

}  // namespace krox::web
