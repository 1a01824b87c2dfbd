// SPDX-License-Identifier: GPL-2.0-or-later
// The mouse driver's functions 0-3, 5 and 6.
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
      for (auto& kind : counts_)
        for (Count& c : kind) c = {};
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
    case 5:  // presses of button BX: count since the last call, place of the last
    case 6:  // releases
      Report(regs, regs.ax - 5);
      break;
    default: break;
  }
}

void MouseDriver::Report(Registers& regs, int which) {
  const uint16_t button = regs.bx;
  regs.ax = buttons_;
  if (button > 2) {
    regs.bx = regs.cx = regs.dx = 0;
    return;
  }
  Count& c = counts_[which][button];
  regs.bx = c.count;
  regs.cx = static_cast<uint16_t>(c.x);
  regs.dx = static_cast<uint16_t>(c.y);
  c.count = 0;
}

void MouseDriver::CountChanges(uint8_t before, uint8_t after) {
  for (int button = 0; button < 3; ++button) {
    const uint8_t bit = static_cast<uint8_t>(1 << button);
    if ((before ^ after) & bit) {
      Count& c = counts_[(after & bit) ? 0 : 1][button];
      if (c.count < 0xFFFF) ++c.count;
      c.x = x_;
      c.y = y_;
    }
  }
}

}  // namespace krox
