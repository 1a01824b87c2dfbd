// SPDX-License-Identifier: GPL-2.0-or-later
// Reading a host's choice of language: --lang's values and locale names.
#include <gtest/gtest.h>

#include "platform/Language.h"

namespace krox {
namespace {

TEST(LanguageByName, TakesDeAndEnInAnyCaseAndNothingElse) {
  EXPECT_EQ(LanguageByName("de"), Language::German);
  EXPECT_EQ(LanguageByName("DE"), Language::German);
  EXPECT_EQ(LanguageByName("en"), Language::English);
  EXPECT_EQ(LanguageByName("En"), Language::English);
  // The whole string has to match: "eng" and "en_GB" begin with an accepted name and "de " only
  // adds a space, so matching a prefix or trimming would fail here.
  for (const char* bad : {"", "e", "fr", "eng", "en_GB", "german", "de "})
    EXPECT_FALSE(LanguageByName(bad)) << bad;
}

TEST(LocaleNamesEnglish, TheLanguagePartDecides) {
  struct Case {
    const char* locale;
    bool english;
  };
  // Two leading letters are not enough: "en" must end the name or be followed by a separator (_,
  // -, . or @), so "eng" and "english" are false, as are "C", "POSIX" and the empty name.
  const Case cases[] = {
      {"en", true},         {"en_GB.UTF-8", true}, {"en_US", true},    {"en-US", true},
      {"EN_au.utf8", true}, {"en@quot", true},     {"en.UTF-8", true}, {"de_DE.UTF-8", false},
      {"C", false},         {"C.UTF-8", false},    {"POSIX", false},   {"", false},
      {"e", false},         {"eng", false},        {"english", false}, {"fr_FR", false},
  };
  for (const Case& c : cases) EXPECT_EQ(LocaleNamesEnglish(c.locale), c.english) << c.locale;
}

}  // namespace
}  // namespace krox
