// SPDX-License-Identifier: GPL-2.0-or-later
// What the command dialogs share: the dialog window's colours, the key byte's
// "no key", upper-casing a key byte and the left click into a rectangle.
#pragma once
#include <cstdint>
#include <string>
#include <utility>

#include "game/Program.h"

namespace krox::dialog {

// Client area, frame, the two dither colours and the accent of every command dialog.
inline constexpr uint8_t kClient = 15, kFrame = 15, kDither1 = 7, kDither2 = 3, kAccent = 7;
inline constexpr int kBlack = 0, kWhite = 15;
// settextstyle(10, 0, 10) selects the 8 x 8 font at size 1.
inline constexpr int kBitmapFont = 10, kHorizontal = 0, kBitmapSize = 10;
inline constexpr int kSolidFill = 1, kEmptyFill = 0;

// A key variable holds this when no key is pending.
inline constexpr uint8_t kNoKey = 255;
inline constexpr uint8_t kEnter = 13, kEsc = 27;
// The scan code of Alt-X; the character "-" has the same code and acts alike.
inline constexpr uint8_t kAltX = 45;

// The name the I/O error dialog shows for a failed save of the top ten, whatever
// ScoreFileName holds.
inline const std::string kScoreFileShownName = "Krox.Top";

// Letters are compared in upper case; other bytes stay as they are.
inline uint8_t UpperCase(uint8_t c) {
  return (c >= 'a' && c <= 'z') ? static_cast<uint8_t>(c - 'a' + 'A') : c;
}

// The left button alone is down and the pointer lies in the rectangle, borders included.
inline bool LeftClickIn(Program& p, int x1, int y1, int x2, int y2) {
  return p.MouseButtons() == 1 && p.MouseIn(x1, y1, x2, y2);
}

inline void WaitButtonsReleased(Program& p) {
  while (p.MouseButtons() != 0) {
  }
}

// Sets up the one window object as a command dialog.
inline void InitDialog(Program& p, int x1, int y1, int x2, int y2, std::string title) {
  p.window.InitDialog(x1, y1, x2, y2, std::move(title), kClient, kFrame, kDither1, kDither2,
                      kAccent);
}

}  // namespace krox::dialog
