// SPDX-License-Identifier: GPL-2.0-or-later
// Code page 437, the PC's character set: conversion from Unicode and UTF-8, and back.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace krox {

// The code page 437 byte of a Unicode character: ASCII as it is, and the upper half
// (umlauts, box drawing, Greek ...); nothing for a character the code page lacks.
// Greek beta and mu, which look alike, give the bytes of sharp s and the micro sign.
std::optional<uint8_t> Cp437FromUnicode(char32_t c);

// UTF-8 text as code page 437 bytes; nothing when the text is malformed or holds a
// character the code page lacks.
std::optional<std::string> Utf8ToCp437(std::string_view utf8);

// What a player typed (UTF-8) as the bytes the program reads: malformed sequences,
// control characters and characters the code page lacks are dropped.
std::string TypedCp437(std::string_view utf8);

// Code page 437 bytes as UTF-8 (bytes below 32 and 127 as they are).
std::string Cp437ToUtf8(std::string_view cp437);

}  // namespace krox
