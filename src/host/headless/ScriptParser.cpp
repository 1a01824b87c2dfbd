// SPDX-License-Identifier: GPL-2.0-or-later
// The script language of the headless runner: key names and commands.
#include "host/headless/ScriptParser.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <istream>

#include "platform/CodePage437.h"
#include "platform/Video.h"

namespace krox {

namespace {

// The blanks between words: every white-space character a text editor may leave.
constexpr std::string_view kBlanks = " \t\v\f\r\n";

std::vector<std::string> SplitWords(std::string_view line) {
  std::vector<std::string> words;
  words.reserve(4);  // most lines have two words, none of them many
  for (size_t at = line.find_first_not_of(kBlanks); at != std::string_view::npos;) {
    const size_t end = std::min(line.find_first_of(kBlanks, at), line.size());
    words.emplace_back(line.substr(at, end - at));
    at = line.find_first_not_of(kBlanks, end);
  }
  return words;
}

// A script line as the error message shows it: control characters and bytes that are
// no text escaped, so that the message stays one readable line.
std::string Printable(std::string_view line) {
  std::string shown;
  for (const char ch : line) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x20 && c != 0x7F) {
      shown += ch;
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      shown += escaped;
    }
  }
  return shown;
}

// The ranges of a script's numbers.
struct Range {
  long lo, hi;
};
constexpr Range kWaitMs{0, 100'000'000};
constexpr Range kKeyRepeats{1, 100'000};
constexpr Range kPointer{-10'000, 10'000};  // the mouse may also stand off the screen
constexpr Range kPixelX{0, Video::kWidth - 1}, kPixelY{0, Video::kHeight - 1};

std::optional<long> Number(const std::string& text, Range range) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text.c_str(), &end, 10);
  // The whole word must be the number (a NUL byte inside it is no end).
  if (end != text.c_str() + text.size() || errno != 0 || v < range.lo || v > range.hi)
    return std::nullopt;
  return v;
}

// The button a mouse command names in its word `at` (left when it names none).
std::optional<uint8_t> ButtonMask(const std::vector<std::string>& w, size_t at) {
  if (w.size() <= at) return 1;
  if (w.size() > at + 1) return std::nullopt;
  if (w[at] == "left") return 1;
  if (w[at] == "right") return 2;
  if (w[at] == "middle") return 4;
  return std::nullopt;
}

NamedKey Stroke(KeyStroke stroke) { return {NamedKey::Kind::Stroke, stroke}; }

// The key names beyond the single characters, in the order the usage lists them: a
// name alone, or a family of names, the prefix and each suffix from `first` to
// `last` (numbers, or letters when `letters`).
struct KeyName {
  std::string_view name;  // a family's prefix
  NamedKey key{};         // the key a name alone stands for
  NamedKey (*family)(int suffix) = nullptr;
  int first = 0, last = 0;
  bool letters = false;
};
const KeyName kKeyNames[] = {
    {"Enter", Stroke(CharKey(13))},
    {"Esc", Stroke(CharKey(27))},
    {"Backspace", Stroke(CharKey(8))},
    {"Tab", Stroke(CharKey(9))},
    {"Space", Stroke(CharKey(' '))},
    {"Up", Stroke(ExtendedKey(scan::kUp))},
    {"Down", Stroke(ExtendedKey(scan::kDown))},
    {"Left", Stroke(ExtendedKey(scan::kLeft))},
    {"Right", Stroke(ExtendedKey(scan::kRight))},
    {"Home", Stroke(ExtendedKey(scan::kHome))},
    {"End", Stroke(ExtendedKey(scan::kEnd))},
    {"PgUp", Stroke(ExtendedKey(scan::kPgUp))},
    {"PgDn", Stroke(ExtendedKey(scan::kPgDn))},
    {"Ins", Stroke(ExtendedKey(scan::kIns))},
    {"Del", Stroke(ExtendedKey(scan::kDel))},
    {"F", {}, [](int n) { return Stroke(FunctionKey(n)); }, 1, 12},
    {"KP",
     {},
     [](int n) {
       return NamedKey{NamedKey::Kind::Keypad, {}, n};
     },
     0,
     9},
    {"Alt-", {}, [](int c) { return Stroke(AltKey(static_cast<char>(c))); }, 'A', 'Z', true},
    {"Ctrl-", {}, [](int c) { return Stroke(CtrlKey(static_cast<char>(c))); }, 'A', 'Z', true},
    {"Ctrl-Break", {NamedKey::Kind::CtrlBreak}},
};

std::string FamilyMember(const KeyName& k, int suffix) {
  return std::string(k.name) +
         (k.letters ? std::string(1, static_cast<char>(suffix)) : std::to_string(suffix));
}

// The suffix of `name` as a member of family `k`: the letter, or the number as it
// is written (digits only, no leading zero; more than nine are out of every range).
std::optional<int> Suffix(const KeyName& k, std::string_view name) {
  if (!name.starts_with(k.name) || name.size() == k.name.size()) return std::nullopt;
  const std::string_view rest = name.substr(k.name.size());
  int suffix = -1;
  if (k.letters) {
    if (rest.size() == 1) suffix = static_cast<unsigned char>(rest[0]);
  } else if (rest.size() <= 9 && (rest[0] != '0' || rest.size() == 1) &&
             std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    suffix = 0;
    for (const char c : rest) suffix = 10 * suffix + (c - '0');
  }
  if (suffix < k.first || suffix > k.last) return std::nullopt;
  return suffix;
}

}  // namespace

std::string KeyNamesUsage() {
  std::string text = "Key names: a single character;", line;
  for (const KeyName& k : kKeyNames) {
    const std::string shown =
        k.family ? FamilyMember(k, k.first) + ".." + FamilyMember(k, k.last) : std::string(k.name);
    const size_t lineLength = text.size() - (text.rfind('\n') + 1);
    text += (lineLength + 1 + shown.size() > 80 ? "\n" : " ") + shown;
  }
  return text + ".\n";
}

std::optional<NamedKey> KeyByName(std::string_view name) {
  // A single character: one ASCII byte, or up to four bytes of UTF-8.
  const bool oneCharacter =
      name.size() == 1 || (!name.empty() && name.size() <= 4 && (name[0] & 0x80) != 0);
  if (const auto cp = oneCharacter ? Utf8ToCp437(name) : std::nullopt; cp && cp->size() == 1) {
    return Stroke(CharKey(static_cast<uint8_t>((*cp)[0])));
  }
  for (const KeyName& k : kKeyNames) {
    if (!k.family && k.name == name) return k.key;
    if (k.family) {
      if (const auto suffix = Suffix(k, name)) return k.family(*suffix);
    }
  }
  return std::nullopt;
}

namespace {

using Words = std::vector<std::string>;
using Command = decltype(ScriptCommand::what);

std::optional<Command> ParseWait(const Words& w) {
  const auto ms = w.size() == 2 ? Number(w[1], kWaitMs) : std::nullopt;
  if (!ms) return std::nullopt;
  return command::Wait{static_cast<uint64_t>(*ms)};
}

std::optional<Command> ParseKey(const Words& w) {
  if (w.size() != 2 && w.size() != 3) return std::nullopt;
  const auto key = KeyByName(w[1]);
  const auto times = w.size() == 3 ? Number(w[2], kKeyRepeats) : 1L;
  if (!key || !times) return std::nullopt;
  return command::Key{*key, *times};
}

std::optional<Command> ParseType(const Words& w) {
  auto text = Utf8ToCp437(w[1]);
  if (!text) return std::nullopt;
  return command::Type{std::move(*text)};
}

// Words `at` and `at + 1` as a point of the pointer.
std::optional<std::pair<int, int>> Point(const Words& w, size_t at) {
  const auto x = Number(w[at], kPointer), y = Number(w[at + 1], kPointer);
  if (!x || !y) return std::nullopt;
  return std::pair{static_cast<int>(*x), static_cast<int>(*y)};
}

std::optional<Command> ParseMouse(const Words& w) {
  const auto p = w.size() == 3 ? Point(w, 1) : std::nullopt;
  if (!p) return std::nullopt;
  return command::Mouse{p->first, p->second};
}

std::optional<Command> ParseButton(const Words& w, bool down) {
  const auto mask = ButtonMask(w, 1);
  if (!mask) return std::nullopt;
  return command::Button{down, *mask};
}

std::optional<Command> ParseClick(const Words& w) {
  const auto p = w.size() >= 3 ? Point(w, 1) : std::nullopt;
  const auto mask = ButtonMask(w, 3);
  if (!p || !mask) return std::nullopt;
  return command::Click{p->first, p->second, *mask};
}

std::optional<Command> ParseShot(const Words& w) {
  if (w.size() != 2) return std::nullopt;
  return command::Shot{w[1]};
}

std::optional<Command> ParsePixel(const Words& w) {
  const auto x = w.size() == 3 ? Number(w[1], kPixelX) : std::nullopt;
  const auto y = w.size() == 3 ? Number(w[2], kPixelY) : std::nullopt;
  if (!x || !y) return std::nullopt;
  return command::Pixel{static_cast<int>(*x), static_cast<int>(*y)};
}

struct CommandName {
  std::string_view name;
  std::optional<Command> (*parse)(const Words&);
};
constexpr CommandName kCommandNames[] = {
    {"wait", ParseWait},
    {"key", ParseKey},
    {"type", ParseType},
    {"mouse", ParseMouse},
    {"down", [](const Words& w) { return ParseButton(w, true); }},
    {"up", [](const Words& w) { return ParseButton(w, false); }},
    {"click", ParseClick},
    {"shot", ParseShot},
    {"pixel", ParsePixel},
};

std::optional<Command> ParseCommand(const Words& w) {
  for (const CommandName& c : kCommandNames) {
    if (c.name == w[0]) return c.parse(w);
  }
  return std::nullopt;
}

// The words of a line; `type` keeps the rest of the line as it stands, after one
// blank, but a line end (CR of a DOS text file) is no part of it.
Words CommandWords(const std::string& line) {
  Words words = SplitWords(line);
  if (!words.empty() && words[0] == "type") {
    const size_t at = line.find_first_not_of(kBlanks) + 4;
    std::string text = at < line.size() ? line.substr(at + 1) : std::string();
    if (!text.empty() && text.back() == '\r') text.pop_back();
    words = {"type", std::move(text)};
  }
  return words;
}

}  // namespace

std::optional<ScriptCommand> ParseScriptLine(const std::string& line, int number,
                                             std::string* error) {
  error->clear();
  const Words words = CommandWords(line);
  if (words.empty() || words[0][0] == '#') return std::nullopt;  // blank or a comment
  auto command = ParseCommand(words);
  if (!command) {
    *error =
        "script line " + std::to_string(number) + ": cannot understand '" + Printable(line) + "'";
    return std::nullopt;
  }
  return ScriptCommand{number, std::move(*command)};
}

std::optional<std::vector<ScriptCommand>> ParseScript(std::istream& script, std::string* error) {
  std::vector<ScriptCommand> commands;
  int number = 0;
  for (std::string line; std::getline(script, line);) {
    auto command = ParseScriptLine(line, ++number, error);
    if (!error->empty()) return std::nullopt;
    if (command) commands.push_back(std::move(*command));
  }
  return commands;
}

}  // namespace krox
