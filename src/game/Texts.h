// Helpers for the program's texts: code page 437 bytes from UTF-8 literals, and
// decimal numbers as the runtime's Str gives them.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace krox {

// The code page 437 bytes of one of the program's texts, written in UTF-8 in the
// source ("Scoredatei öffnen"). Every text of the program has its codes.
std::string Cp437(std::string_view utf8);

// Decimal text of a number, no leading blanks or zeros.
inline std::string Decimal(long value) { return std::to_string(value); }

}  // namespace krox
