// SPDX-License-Identifier: GPL-2.0-or-later
// The processor registers through which the program calls software interrupts
// (the mouse driver's interrupt 33h, the DOS functions it needs).
#pragma once
#include <cstdint>

namespace krox {

struct Registers {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, flags = 0;
  uint8_t al() const { return ax & 0xFF; }
  uint8_t ah() const { return ax >> 8; }
  uint8_t bl() const { return bx & 0xFF; }
};

}  // namespace krox
