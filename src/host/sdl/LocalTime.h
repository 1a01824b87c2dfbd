// SPDX-License-Identifier: GPL-2.0-or-later
// The host's local time, where the machine's clock starts.
#pragma once
#include <cstdint>

namespace krox::sdl {

// The local time of day in seconds (noon when the host cannot tell).
uint32_t LocalSecondsOfDay();

}  // namespace krox::sdl
