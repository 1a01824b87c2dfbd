// The resident mouse driver (interrupt 33h) as the program meets it: reset, show,
// hide and the position-and-buttons query, with its pointer counter.
#pragma once
#include <cstdint>

#include "platform/Registers.h"

namespace krox {

class MouseDriver {
 public:
  // Whether a driver is installed (the headless --no-mouse takes it away).
  bool installed = true;

  // Interrupt 33h: AX holds the function (0 reset, 1 show, 2 hide, 3 position and
  // buttons); the answer comes back in the registers. Without a driver nothing
  // answers: the registers stay as they were.
  void Call(Registers& regs);

  // The hardware side, set by the host: position in screen pixels, button bits
  // (bit 0 left, bit 1 right, bit 2 middle).
  void SetPosition(int x, int y);
  void SetButtons(uint8_t mask) { buttons_ = mask & 7; }

  // The pointer counter: -1 after a reset (hidden), visible only at 0.
  int counter() const { return counter_; }
  bool PointerVisible() const { return installed && counter_ == 0; }
  int x() const { return x_; }
  int y() const { return y_; }
  uint8_t buttons() const { return buttons_; }

 private:
  int counter_ = -1;
  int x_ = 320, y_ = 175;
  uint8_t buttons_ = 0;
};

}  // namespace krox
