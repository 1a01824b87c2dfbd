// The key-to-screen log: "key PUBLISHED_US PRESENTED_US" per answered key.
#include "host/sdl/LatencyLog.h"

#include <cstdlib>

namespace krox::desktop {

LatencyLog::LatencyLog() {
  // Logging is opt-in: an unset or empty variable opens nothing. Appending keeps the lines of
  // earlier runs.
  if (const char* path = std::getenv("KROX_LATENCY_LOG"); path && *path) file_ = std::fopen(path, "a");
}

LatencyLog::~LatencyLog() {
  if (file_) std::fclose(file_);
}

void LatencyLog::Write(const Frame& frame) {
  using std::chrono::duration_cast;
  using std::chrono::microseconds;
  const auto presented = std::chrono::steady_clock::now();
  // Both numbers count from the key's arrival: arrived at 1000, published at 9000, presented at
  // 15000 gives "key 8000 14000".
  std::fprintf(file_, "key %lld %lld\n",
               static_cast<long long>(duration_cast<microseconds>(frame.published - frame.keyArrived).count()),
               static_cast<long long>(duration_cast<microseconds>(presented - frame.keyArrived).count()));
  std::fflush(file_);
}

}  // namespace krox::desktop
