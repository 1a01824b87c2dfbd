// SPDX-License-Identifier: GPL-2.0-or-later
// The resident mouse driver (interrupt 33h) as the program meets it: reset, show,
// hide and the position-and-buttons query, with its pointer counter; and the press
// and release counts of functions 5 and 6, which see every click the query misses.
#pragma once
#include <cstdint>

#include "platform/Registers.h"

namespace krox {

class MouseDriver {
 public:
  // Whether a driver is installed (the headless --no-mouse takes it away).
  bool installed = true;

  // Interrupt 33h: AX holds the function (0 reset, 1 show, 2 hide, 3 position and
  // buttons, 5 and 6 the presses and releases of button BX since the last call);
  // the answer comes back in the registers. Without a driver nothing
  // answers: the registers stay as they were.
  void Call(Registers& regs);

  // The hardware side, set by the host: position in screen pixels, button bits
  // (bit 0 left, bit 1 right, bit 2 middle).
  void SetPosition(int x, int y);
  void SetButtons(uint8_t mask) {
    CountChanges(buttons_, mask);
    buttons_ = mask & 7;
  }
  // Counts the presses and releases from `before` to `after` at the pointer's place,
  // also of clicks the machine merged away before the program could see them.
  void CountChanges(uint8_t before, uint8_t after);

  // The pointer counter: -1 after a reset (hidden), visible only at 0.
  int counter() const { return counter_; }
  bool PointerVisible() const { return installed && counter_ == 0; }
  int x() const { return x_; }
  int y() const { return y_; }
  uint8_t buttons() const { return buttons_; }

 private:
  // Presses (0) or releases (1) of one button since functions 5 and 6 last asked,
  // and where the last one happened.
  struct Count {
    uint16_t count = 0;
    int x = 0, y = 0;
  };
  void Report(Registers& regs, int which);

  int counter_ = -1;
  int x_ = 320, y_ = 175;
  uint8_t buttons_ = 0;
  Count counts_[2][3] = {};
};

}  // namespace krox
