// Helpers for the program's texts: code page 437 bytes from UTF-8 literals, and
// decimal numbers as the runtime's Str gives them.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace krox {

// Converts UTF-8 text to code page 437 (the few characters the program's texts use
// beyond ASCII: umlauts, ß, the box and block characters); others become '?'.
std::string Cp437(std::string_view utf8);

// Decimal text of a number, no leading blanks or zeros.
inline std::string Decimal(long value) { return std::to_string(value); }

}  // namespace krox
