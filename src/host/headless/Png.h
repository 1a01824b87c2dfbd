// Writes an RGB picture as a PNG file.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace krox {

// `pixels` holds width x height colours 0xRRGGBB, row by row.
bool WritePng(const std::string& path, const std::vector<uint32_t>& pixels, int width, int height,
              std::string* error);

}  // namespace krox
