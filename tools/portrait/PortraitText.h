// SPDX-License-Identifier: GPL-2.0-or-later
// The portrait info text format of krox-portrait, and its conversion to and from
// the start screen's ".XRI" record.
//
// A text source is UTF-8, one field a line; blank lines and lines starting with "#"
// are skipped:
//   Name: Kapitän Kap
//   Day of Birth: 1st of April
//   Master of: Knots of every kind       (up to five lines, in the order shown)
// Name and Day of Birth are needed; missing skill lines stay empty (the start screen
// still shows their bullet). Every text holds at most 30 characters of the code page
// 437 range the record can store (blank to 159: ASCII and the accented letters, the
// umlauts among them, but no sharp s).
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pictures/PortraitInfo.h"

namespace krox::portrait {

// Parses a text source; on failure false and `error` says where and why
// ("line 4: the name has 34 characters; a portrait text holds at most 30").
bool ParsePortraitText(std::string_view text, PortraitInfo& info, std::string& error);
// The text source of a record's texts.
std::string FormatPortraitText(const PortraitInfo& info);

// Reads the first record of an ".XRI" file's bytes; false with `error` when the file
// is too short or a length byte is above 30.
bool ReadPortraitRecord(const std::vector<uint8_t>& bytes, PortraitInfo& info, std::string& error);

}  // namespace krox::portrait
