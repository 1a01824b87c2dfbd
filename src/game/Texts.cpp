// The program's own texts in code page 437.
#include "game/Texts.h"

#include "platform/CodePage437.h"

namespace krox {

std::string Cp437(std::string_view utf8) { return Utf8ToCp437(utf8).value_or("?"); }

}  // namespace krox
