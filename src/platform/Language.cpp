// SPDX-License-Identifier: GPL-2.0-or-later
// Reading a host's choice of language.
#include "platform/Language.h"

namespace krox {

namespace {
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}
}  // namespace

std::optional<Language> LanguageByName(std::string_view name) {
  if (EqualsIgnoringCase(name, "de")) return Language::German;
  if (EqualsIgnoringCase(name, "en")) return Language::English;
  return std::nullopt;
}

bool LocaleNamesEnglish(std::string_view locale) {
  if (locale.size() < 2 || !EqualsIgnoringCase(locale.substr(0, 2), "en")) return false;
  // The language part ends at the territory, the code set or the modifier.
  return locale.size() == 2 || locale[2] == '_' || locale[2] == '-' || locale[2] == '.' ||
         locale[2] == '@';
}

}  // namespace krox
