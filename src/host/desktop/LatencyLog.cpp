// SPDX-License-Identifier: GPL-2.0-or-later
// The key-to-screen log: "key PUBLISHED TAKEN PRESENTED" per answered key, each in
// microseconds from the key's arrival.
#include "host/desktop/LatencyLog.h"

namespace krox::desktop {

LatencyLog::LatencyLog(const std::string& path) {
  if (!path.empty()) file_ = std::fopen(path.c_str(), "a");
}

LatencyLog::~LatencyLog() {
  if (file_) std::fclose(file_);
}

void LatencyLog::Write(const Frame& frame) {
  using std::chrono::duration_cast;
  using std::chrono::microseconds;
  const auto presented = std::chrono::steady_clock::now();
  std::lock_guard lock(mutex_);
  auto since = [&](std::chrono::steady_clock::time_point t) {
    return static_cast<long long>(duration_cast<microseconds>(t - frame.keyArrived).count());
  };
  std::fprintf(file_, "key %lld %lld %lld\n", since(frame.published), since(frame.taken),
               since(presented));
  std::fflush(file_);
}

}  // namespace krox::desktop
