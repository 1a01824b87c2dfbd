// SPDX-License-Identifier: GPL-2.0-or-later
// The headless host's audio capture: a WAV file of 48 kHz, 16-bit, mono samples.
#pragma once
#include <cstdint>
#include <span>
#include <string>

namespace krox {

// Writes `samples` to `path` as a PCM WAV file; false when the file cannot be
// written completely.
bool WriteWav(const std::string& path, std::span<const int16_t> samples);

}  // namespace krox
