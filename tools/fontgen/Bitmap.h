// SPDX-License-Identifier: GPL-2.0-or-later
// The 8 x 8 code page 437 font: the console font's glyphs looked up by Unicode,
// plus the few cells it lacks or only approximates, drawn here.
#pragma once
#include <array>
#include <cstdint>

#include "Psf.h"

namespace fontgen {

using BitmapFont = std::array<std::array<uint8_t, 8>, 256>;

// Throws std::runtime_error when the console font is not 8 x 8 or lacks a glyph.
BitmapFont BuildBitmapFont(const ConsoleFont& font);

}  // namespace fontgen
