// Code page 437 from UTF-8: the program's own texts (strict) and typed text (lenient).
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
      {"Scoredatei öffnen", "Scoredatei \x94" "ffnen"},
      {"ÄÖÜäöüß", "\x8E\x99\x9A\x84\x94\x81\xE1"},
      {"■ │", "\xFE \xB3"},
      {"€", std::nullopt},          // not in the code page
      {"a\xC3", std::nullopt},      // cut sequence
      {"\xA9x", std::nullopt},      // stray continuation byte
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToCp437(c.utf8), c.cp437) << c.utf8;
}

TEST(CodePage437, TypedTextDropsWhatTheProgramCannotRead) {
  EXPECT_EQ(TypedCp437("Jürgen"), "J\x81rgen");
  EXPECT_EQ(TypedCp437("a€b\tc\xC3"), "abc");
  EXPECT_EQ(TypedCp437("β"), "\xE1");  // Greek beta, typed for sharp s
}

}  // namespace
}  // namespace krox
