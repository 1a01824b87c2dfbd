// SPDX-License-Identifier: GPL-2.0-or-later
// The mouse pointer as the monitor shows it: the classic arrow, its hot spot at the tip.
#pragma once
#include <array>

namespace krox::page {

// The arrow's extent from its hot spot.
constexpr int kPointerWidth = 11, kPointerHeight = 17;

// 'X' outline (black), 'o' fill (white), ' ' and the end of a row transparent.
constexpr std::array<const char*, kPointerHeight> kPointerArrow = {
    "X",        "XX",       "XoX",       "XooX",       "XoooX",       "XooooX",
    "XoooooX",  "XooooooX", "XoooooooX", "XooooooooX", "XoooooXXXXX", "XooXooX",
    "XoX XooX", "XX  XooX", "X    XooX", "     XooX",  "      XX"};

}  // namespace krox::page
