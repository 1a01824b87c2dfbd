// SPDX-License-Identifier: GPL-2.0-or-later
// The BIOS key buffer and the keypad translation.
#include "platform/Keyboard.h"

namespace krox {

bool Keyboard::Push(KeyStroke key) {
  const int next = (tail_ + 1) % kSlots;
  if (next == head_) return false;
  slots_[tail_] = key;
  tail_ = next;
  return true;
}

bool Keyboard::PushKeypad(int digit) {
  // Scan codes of the keypad keys 0-9, and what they mean without Num Lock.
  static constexpr uint8_t kScan[10] = {82, 79, 80, 81, 75, 76, 77, 71, 72, 73};
  if (digit < 0 || digit > 9) return false;
  if (flags & kNumLockFlag) return Push({static_cast<uint8_t>('0' + digit), kScan[digit]});
  return Push({0, kScan[digit]});
}

KeyStroke Keyboard::Pop() {
  if (Empty()) return {};
  const KeyStroke key = slots_[head_];
  head_ = (head_ + 1) % kSlots;
  return key;
}

}  // namespace krox
