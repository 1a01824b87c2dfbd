// SPDX-License-Identifier: GPL-2.0-or-later
// A message of the host's over the picture (paused, the volume, a screenshot's file,
// a failed save): one line in a small frame of the game's look near the picture's
// foot, gone after two seconds or when the next one comes.
#pragma once
#include <cstdint>
#include <string>

#include "host/page/Overlay.h"

namespace krox::page {

class HostMessage {
 public:
  static constexpr double kShownMs = 2000;

  // `utf8` from wall-clock moment `nowMs` on.
  void Show(const std::string& utf8, double nowMs);
  // Whether it went at `nowMs` (the overlay must be drawn again).
  bool Expire(double nowMs);
  bool shown() const { return !text_.empty(); }
  const std::string& text() const { return utf8_; }
  // When it goes (wall-clock ms); meaningless while none is shown.
  double dueMs() const { return dueMs_; }
  void Draw(Overlay& overlay, int scale) const;

 private:
  std::string text_;  // code page 437
  std::string utf8_;
  double dueMs_ = 0;
};

}  // namespace krox::page
