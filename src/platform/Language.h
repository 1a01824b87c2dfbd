// The languages the program's texts come in; the host chooses one at start.
#pragma once
#include <cstdint>

namespace krox {

enum class Language : uint8_t { German, English };

}  // namespace krox
