// SPDX-License-Identifier: GPL-2.0-or-later
// The key-to-screen log, a measuring aid: with --test-latency-log FILE, one line per
// frame that is the first to show what a key did, "key PUBLISHED TAKEN PRESENTED":
// the microseconds from the key's arrival in the host to the frame's publication by
// the game thread, to the presenter taking it and to its present on the screen.
// Without it does nothing.
#pragma once
#include <cstdio>
#include <mutex>
#include <string>

#include "host/desktop/DesktopPacer.h"

namespace krox::desktop {

class LatencyLog {
 public:
  // Appends to `path`; an empty path logs nothing.
  explicit LatencyLog(const std::string& path);
  ~LatencyLog();
  LatencyLog(const LatencyLog&) = delete;
  LatencyLog& operator=(const LatencyLog&) = delete;

  // Right after `frame` was presented (on the main thread or the game thread).
  void Presented(const Frame& frame) {
    if (file_ && frame.keyArrived != std::chrono::steady_clock::time_point{}) Write(frame);
  }

 private:
  void Write(const Frame& frame);
  std::FILE* file_ = nullptr;
  std::mutex mutex_;
};

}  // namespace krox::desktop
