// SPDX-License-Identifier: GPL-2.0-or-later
// The headless runner's script language: key names and the commands of a script,
// read and checked before anything runs.
#pragma once
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/ScanCodes.h"

namespace krox {

// One key of the script's key names: a BIOS key word, a keypad key (digit), or
// Ctrl-Break.
struct NamedKey {
  enum class Kind { Stroke, Keypad, CtrlBreak };
  Kind kind = Kind::Stroke;
  KeyStroke stroke{};
  int digit = 0;
};

// Looks up a key name: a single character (UTF-8) stands for itself; otherwise one
// of the names RunnerUsage() lists (Enter, F1..F12, KP0..KP9, Alt-A..Alt-Z, ...).
std::optional<NamedKey> KeyByName(std::string_view name);

// The usage's lines of key names.
std::string KeyNamesUsage();

// The commands of a script, each with its values checked and converted.
namespace command {
struct Wait {
  uint64_t ms;
};
struct Key {
  NamedKey key;
  long times;
};
struct Type {
  std::string text;
};  // in code page 437
struct Mouse {
  int x, y;
};
struct Button {
  bool down;
  uint8_t mask;
};  // `down` or `up`
struct Click {
  int x, y;
  uint8_t mask;
};
struct Shot {
  std::string file;
};
struct Pixel {
  int x, y;
};
}  // namespace command

// One command of a script and the number of its line.
struct ScriptCommand {
  int line = 0;
  std::variant<command::Wait, command::Key, command::Type, command::Mouse, command::Button,
               command::Click, command::Shot, command::Pixel>
      what;
};
// Reads and checks a whole script. Blank lines (white space only) and comments (#)
// are left out; on the first line that is no command, nullopt and `error` names the
// line.
std::optional<std::vector<ScriptCommand>> ParseScript(std::istream& script, std::string* error);
// One line of a script: its command, or nullopt for a blank or comment line (`error`
// empty) and for a line that is no command (`error` names it).
std::optional<ScriptCommand> ParseScriptLine(const std::string& line, int number,
                                             std::string* error);

}  // namespace krox
