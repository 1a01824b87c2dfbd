// SPDX-License-Identifier: GPL-2.0-or-later
// The texts of the I/O result codes.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "game/Texts.h"

namespace krox {

// The text for an I/O result code in the table `texts`; `name` is used only by code
// 2 ("File not found(" name ")"). A code outside the table gives "Unknown error".
std::string IoErrorText(const GameTexts& texts, int16_t code, std::string_view name);

}  // namespace krox
