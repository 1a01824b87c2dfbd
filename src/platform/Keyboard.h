// SPDX-License-Identifier: GPL-2.0-or-later
// The BIOS keyboard: the 16-word key buffer (15 keys fit; a 16th is dropped with a
// beep), the keyboard flag byte at 0040:0017 with Num Lock, and the keypad's two meanings.
#pragma once
#include <array>
#include <cstdint>

#include "platform/ScanCodes.h"

namespace krox {

class Keyboard {
 public:
  static constexpr uint8_t kNumLockFlag = 0x20;
  static constexpr int kCapacity = 15;
  // The beep of a full buffer on the speaker: short and high (the machine plays it).
  static constexpr uint16_t kFullBeepHz = 1120;
  static constexpr uint64_t kFullBeepUs = 1'000'000 / 12;

  // Puts a key word into the buffer as the keyboard interrupt does; a full buffer
  // drops it (the BIOS beeps). Returns false when dropped.
  bool Push(KeyStroke key);
  // A key of the numeric keypad, 0-9: the digit while Num Lock is on, else the
  // cursor or editing key on it (8 up, 2 down, 4 left, 6 right, 7 Home ...).
  bool PushKeypad(int digit);
  // Ctrl-Break: the BIOS stores the word 0000h (break checking is off in the program).
  bool PushCtrlBreak() { return Push({0, 0}); }

  bool Empty() const { return head_ == tail_; }
  bool Full() const { return Count() == kCapacity; }
  int Count() const { return (tail_ - head_ + kSlots) % kSlots; }
  KeyStroke Pop();
  // DOS function 0Ch: drop every waiting key.
  void Flush() { head_ = tail_; }

  // The BIOS keyboard flag byte (0040:0017).
  uint8_t flags = 0;
  // The program edits a line of typed text (a name, a file name): a host with an
  // on-screen keyboard shows it meanwhile. Game thread.
  bool lineEditing = false;
  // What the program waits for, for a host that says so beside the picture (a phone
  // has no keys to try): the start screen runs (a key cuts it short), the menu loop
  // waits for a game to be started, a message waits for any key. Game thread.
  enum class Prompt : uint8_t { None, StartScreen, Start, AnyKey };
  Prompt prompt = Prompt::None;
  // The CRT unit's ReadKey: the scan code of an extended key still to deliver, -1 none.
  int pendingScan = -1;

 private:
  static constexpr int kSlots = kCapacity + 1;
  std::array<KeyStroke, kSlots> slots_{};
  int head_ = 0, tail_ = 0;
};

// Sets the keyboard's prompt while it lives (also when a ProgramExit unwinds it).
class KeyboardPrompt {
 public:
  KeyboardPrompt(Keyboard& keyboard, Keyboard::Prompt prompt)
      : keyboard_(keyboard), before_(keyboard.prompt) {
    keyboard_.prompt = prompt;
  }
  ~KeyboardPrompt() { keyboard_.prompt = before_; }
  KeyboardPrompt(const KeyboardPrompt&) = delete;
  KeyboardPrompt& operator=(const KeyboardPrompt&) = delete;

 private:
  Keyboard& keyboard_;
  const Keyboard::Prompt before_;
};

}  // namespace krox
