// Text typed on the host (UTF-8) as the code page 437 bytes the program reads.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace krox::desktop {

// The code page 437 byte of a Unicode character: printable ASCII and the upper half
// (umlauts, box drawing, Greek ...). Control characters and characters the code page
// lacks give nothing.
std::optional<uint8_t> Cp437FromUnicode(char32_t c);

// Decodes UTF-8 (malformed sequences are skipped) and keeps the characters that have
// a code page 437 byte.
std::vector<uint8_t> Cp437FromUtf8(std::string_view text);

}  // namespace krox::desktop
