// The mouse driver's functions 0-3.
#include "platform/MouseDriver.h"

#include <algorithm>

namespace krox {

namespace {
constexpr int kMaxX = 639, kMaxY = 349;
}

void MouseDriver::SetPosition(int x, int y) {
  x_ = std::clamp(x, 0, kMaxX);
  y_ = std::clamp(y, 0, kMaxY);
}

void MouseDriver::Call(Registers& regs) {
  if (!installed) return;
  switch (regs.ax) {
    case 0:  // reset: pointer hidden, centred; AX = FFFFh (installed), BX = buttons
      counter_ = -1;
      x_ = (kMaxX + 1) / 2;
      y_ = (kMaxY + 1) / 2;
      regs.ax = 0xFFFF;
      regs.bx = 3;
      break;
    case 1:  // show: the counter rises to 0 at most
      if (counter_ < 0) ++counter_;
      break;
    case 2:  // hide
      --counter_;
      break;
    case 3:  // position and buttons
      regs.bx = buttons_;
      regs.cx = static_cast<uint16_t>(x_);
      regs.dx = static_cast<uint16_t>(y_);
      break;
    default: break;
  }
}

}  // namespace krox
