// The key-to-screen log: "key PUBLISHED TAKEN PRESENTED" per answered key, each in
// microseconds from the key's arrival.
#include "host/desktop/LatencyLog.h"

#include <cstdlib>

namespace krox::desktop {

LatencyLog::LatencyLog() {
  if (const char* path = std::getenv("KROX_LATENCY_LOG"); path && *path) file_ = std::fopen(path, "a");
}

LatencyLog::~LatencyLog() {
  if (file_) std::fclose(file_);
}

void LatencyLog::Write(const Frame& frame) {
  using std::chrono::duration_cast;
  using std::chrono::microseconds;
  const auto presented = std::chrono::steady_clock::now();
  auto since = [&](std::chrono::steady_clock::time_point t) {
    return static_cast<long long>(duration_cast<microseconds>(t - frame.keyArrived).count());
  };
  std::fprintf(file_, "key %lld %lld %lld\n", since(frame.published), since(frame.taken), since(presented));
  std::fflush(file_);
}

}  // namespace krox::desktop
