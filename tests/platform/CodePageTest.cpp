// SPDX-License-Identifier: GPL-2.0-or-later
// Code page 437 from UTF-8: the program's own texts (strict) and typed text (lenient);
// and back to UTF-8.
#include <gtest/gtest.h>

#include "platform/CodePage437.h"

namespace krox {
namespace {

TEST(CodePage437, TextsConvertExactlyOrNotAtAll) {
  struct Case {
    const char* utf8;
    std::optional<std::string> cp437;
  };
  const Case cases[] = {
      {"Scoredatei öffnen",
       "Scoredatei \x94"
       "ffnen"},
      {"ÄÖÜäöüß", "\x8E\x99\x9A\x84\x94\x81\xE1"},
      {"■ │", "\xFE \xB3"},
      {"€", std::nullopt},      // not in the code page
      {"a\xC3", std::nullopt},  // cut sequence
      {"\xA9x", std::nullopt},  // stray continuation byte
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToCp437(c.utf8), c.cp437) << c.utf8;
}

TEST(CodePage437, TypedTextDropsWhatTheProgramCannotRead) {
  EXPECT_EQ(TypedCp437("Jürgen"), "J\x81rgen");
  EXPECT_EQ(TypedCp437("a€b\tc\xC3"), "abc");
  EXPECT_EQ(TypedCp437("β"), "\xE1");  // Greek beta, typed for sharp s
}

TEST(CodePage437, EveryByteGoesToUtf8AndBack) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(Cp437ToUtf8("K\x84pt\x8An \xFE"), "Käptèn ■");
  EXPECT_EQ(Utf8ToCp437(Cp437ToUtf8(all)), all);
}

}  // namespace
}  // namespace krox
