// SPDX-License-Identifier: GPL-2.0-or-later
// The languages the program's texts come in, and reading a host's choice of one
// (an option's value, a locale name).
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace krox {

enum class Language : uint8_t { German, English };

// "de" or "en" (any case), as the hosts' --lang takes them; nothing for another name.
std::optional<Language> LanguageByName(std::string_view name);

// Whether a locale name ("en", "en_GB.UTF-8", "en-US", "en@euro") or a browser's
// language tag names English.
bool LocaleNamesEnglish(std::string_view locale);

}  // namespace krox
