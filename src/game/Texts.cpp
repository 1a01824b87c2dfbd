// SPDX-License-Identifier: GPL-2.0-or-later
// The program's own texts in code page 437, and the choice of a language's table.
#include "game/Texts.h"

#include "platform/CodePage437.h"

namespace krox {

std::string Cp437(std::string_view utf8) { return Utf8ToCp437(utf8).value_or("?"); }

const GameTexts& TextsOf(Language language) {
  return language == Language::English ? EnglishTexts() : GermanTexts();
}

}  // namespace krox
