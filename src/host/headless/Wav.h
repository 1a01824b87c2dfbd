// Writes captured audio as a WAV file: 48 kHz, 16-bit, mono.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace krox {

bool WriteWav(const std::string& path, const std::vector<int16_t>& samples, std::string* error);

}  // namespace krox
