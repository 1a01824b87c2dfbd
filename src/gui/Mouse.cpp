// SPDX-License-Identifier: GPL-2.0-or-later
// The program's only access to the mouse: thin calls of the resident mouse driver
// (interrupt 33h). Without a driver every query gives a neutral answer.
#include "game/Program.h"

namespace krox {

namespace {
constexpr uint16_t kReset = 0, kShowPointer = 1, kHidePointer = 2, kPositionAndButtons = 3;

// One call of the driver with `function` in AX; the registers hold its answer.
Registers CallDriver(Services& services, uint16_t function) {
  Registers regs;
  regs.ax = function;
  services.MouseInterrupt(regs);
  return regs;
}
}  // namespace

void Program::MouseDetect() {
  MousePresent = false;
  // Made unconditionally: its purpose is to find out whether a driver answers.
  MousePresent = CallDriver(*this, kReset).ax != 0;
}

void Program::MouseReset() {
  if (!MousePresent) return;
  CallDriver(*this, kReset);  // the answer is not looked at
}

void Program::MouseShow() {
  if (!MousePresent) return;
  CallDriver(*this, kShowPointer);
}

void Program::MouseHide() {
  if (!MousePresent) return;
  CallDriver(*this, kHidePointer);
}

uint8_t Program::MouseButtons() {
  if (!MousePresent) return 0;
  const Registers regs = CallDriver(*this, kPositionAndButtons);
  return regs.bl();
}

int16_t Program::MouseX() {
  if (!MousePresent) return -1;
  const Registers regs = CallDriver(*this, kPositionAndButtons);
  return static_cast<int16_t>(regs.cx);
}

int16_t Program::MouseY() {
  if (!MousePresent) return -1;
  const Registers regs = CallDriver(*this, kPositionAndButtons);
  return static_cast<int16_t>(regs.dx);
}

bool Program::MouseIn(int x1, int y1, int x2, int y2) {
  if (!MousePresent) return false;
  const Registers regs = CallDriver(*this, kPositionAndButtons);
  // All six numbers compare as unsigned 16-bit values: a negative x1 or y1 becomes
  // larger than any pointer position, so such a rectangle is never hit.
  const uint16_t x = regs.cx, y = regs.dx;
  return static_cast<uint16_t>(x1) <= x && x <= static_cast<uint16_t>(x2) &&
         static_cast<uint16_t>(y1) <= y && y <= static_cast<uint16_t>(y2);
}

}  // namespace krox
