// SPDX-License-Identifier: GPL-2.0-or-later
// The local time of day from the C library.
#include "host/sdl/LocalTime.h"

#include <ctime>

namespace krox::sdl {

uint32_t LocalSecondsOfDay() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (!localtime_r(&now, &local)) return 12 * 3600;
  return static_cast<uint32_t>(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
}

}  // namespace krox::sdl
