// SPDX-License-Identifier: GPL-2.0-or-later
// The runner's script parser: white space of every kind is blank, and every line
// that is no command is refused with its line number, never a crash.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <tuple>
#include <variant>

#include "host/headless/Script.h"

namespace krox {
namespace {

// Feeds script text, key names and command-line options to the headless runner's front end and
// compares the values and messages that come back. Scripts go through ParseScript, which gives
// either a list of commands with their line numbers, or nothing and a one-line error. RunScript is
// called once to show the same error leaving the runner as exit code 64. KeyByName and
// MissingFolder are asked directly. The tests share no state, so their order does not matter.
TEST(ScriptParser, EveryWhiteSpaceOnlyLineIsBlank) {
  std::istringstream script(
      std::string("\v\n\f\n\r\r\n \t\v\f\r\n\n# comment\n\v#x\n"
                  "\vwait\f5\r\n\tkey\vEnter\v2\r\n"));
  std::string error;
  const auto commands = ParseScript(script, &error);
  ASSERT_TRUE(commands) << error;
  ASSERT_EQ(commands->size(), 2u);
  EXPECT_EQ((*commands)[0].line, 8);
  // The type is asserted before std::get, which throws when the variant holds another command.
  ASSERT_TRUE(std::holds_alternative<command::Wait>((*commands)[0].what));
  EXPECT_EQ(std::get<command::Wait>((*commands)[0].what).ms, 5u);
  ASSERT_TRUE(std::holds_alternative<command::Key>((*commands)[1].what));
  const auto& key = std::get<command::Key>((*commands)[1].what);
  EXPECT_EQ(key.key.stroke, CharKey(13));
  EXPECT_EQ(key.times, 2);
}

// Just one blank after the word is taken as the separator, so "type  a b \r\n" gives " a b ": the
// second blank and the trailing one belong to the text, the carriage return does not. A bare type
// is a valid command with an empty text.
TEST(ScriptParser, TypeKeepsItsTextButNotTheLineEnd) {
  std::istringstream script("type  a b \r\n  type\ntype\r\ntype \xc3\xa4\n");
  std::string error;
  const auto commands = ParseScript(script, &error);
  ASSERT_TRUE(commands) << error;
  const std::string expected[] = {" a b ", "", "", "\x84"};  // ä in code page 437
  ASSERT_EQ(commands->size(), std::size(expected));
  for (size_t i = 0; i < commands->size(); ++i) {
    ASSERT_TRUE(std::holds_alternative<command::Type>((*commands)[i].what)) << i;
    EXPECT_EQ(std::get<command::Type>((*commands)[i].what).text, expected[i]) << i;
  }
}

// The large numbers are the highest values accepted: 100000000 for wait, 100000 for a key count,
// 10000 for a mouse move and 639 349 for a pixel. AMalformedLineIsNamedByItsNumber refuses the
// same commands one step further, so a changed limit must be changed in both tests.
TEST(ScriptParser, EachCommandGetsItsValues) {
  std::istringstream script(
      "wait 100000000\nkey KP7\nkey F12 100000\nmouse -10000 10000\ndown\nup right\n"
      "down middle\nclick 3 4\nclick 5 6 right\nshot x.png\npixel 639 349\n");
  std::string error;
  const auto commands = ParseScript(script, &error);
  ASSERT_TRUE(commands) << error;
  ASSERT_EQ(commands->size(), 11u);
  const auto& c = *commands;
  EXPECT_EQ(std::get<command::Wait>(c[0].what).ms, 100'000'000u);
  EXPECT_EQ(std::get<command::Key>(c[1].what).key.kind, NamedKey::Kind::Keypad);
  EXPECT_EQ(std::get<command::Key>(c[1].what).key.digit, 7);
  EXPECT_EQ(std::get<command::Key>(c[2].what).key.stroke, FunctionKey(12));
  EXPECT_EQ(std::get<command::Key>(c[2].what).times, 100'000);
  const auto mouse = std::get<command::Mouse>(c[3].what);
  EXPECT_EQ(std::pair(mouse.x, mouse.y), std::pair(-10'000, 10'000));
  const auto buttons =
      std::tuple(std::get<command::Button>(c[4].what), std::get<command::Button>(c[5].what),
                 std::get<command::Button>(c[6].what));
  // The mask has one bit for each button: a bare "down" means the left one, 1, while right is 2
  // and middle is 4. A click without a button name is also mask 1.
  EXPECT_TRUE(std::get<0>(buttons).down && std::get<0>(buttons).mask == 1);
  EXPECT_TRUE(!std::get<1>(buttons).down && std::get<1>(buttons).mask == 2);
  EXPECT_TRUE(std::get<2>(buttons).down && std::get<2>(buttons).mask == 4);
  const auto click = std::get<command::Click>(c[7].what),
             rightClick = std::get<command::Click>(c[8].what);
  EXPECT_EQ(std::tuple(click.x, click.y, click.mask), std::tuple(3, 4, uint8_t{1}));
  EXPECT_EQ(std::tuple(rightClick.x, rightClick.y, rightClick.mask), std::tuple(5, 6, uint8_t{2}));
  EXPECT_EQ(std::get<command::Shot>(c[9].what).file, "x.png");
  const auto pixel = std::get<command::Pixel>(c[10].what);
  EXPECT_EQ(std::pair(pixel.x, pixel.y), std::pair(639, 349));
  EXPECT_EQ(c[10].line, 11);
}

TEST(ScriptKeys, EveryNameTheUsageListsIsAKeyAndNothingNearIt) {
  const struct {
    const char* name;
    // A row added to this table needs a stroke, as the loop dereferences it without asking. Keypad
    // keys and Ctrl-Break are told by their kind and are checked after the loop.
    std::optional<KeyStroke> stroke;  // nullopt: a keypad key or Ctrl-Break
  } keys[] = {
      {"Enter", CharKey(13)},           {"Esc", CharKey(27)},     {"Space", CharKey(' ')},
      {"Del", ExtendedKey(scan::kDel)}, {"F1", FunctionKey(1)},   {"F10", FunctionKey(10)},
      {"F12", FunctionKey(12)},         {"Alt-A", AltKey('A')},   {"Alt-Z", AltKey('Z')},
      {"Ctrl-A", CtrlKey('A')},         {"Ctrl-Z", CtrlKey('Z')}, {"F", CharKey('F')},
      {"\xc3\xa4", CharKey(0x84)},
  };
  for (const auto& k : keys) {
    const auto key = KeyByName(k.name);
    ASSERT_TRUE(key) << k.name;
    EXPECT_EQ(key->kind, NamedKey::Kind::Stroke) << k.name;
    EXPECT_EQ(key->stroke, *k.stroke) << k.name;
  }
  EXPECT_EQ(KeyByName("KP0")->digit, 0);
  EXPECT_EQ(KeyByName("KP9")->kind, NamedKey::Kind::Keypad);
  EXPECT_EQ(KeyByName("KP9")->digit, 9);
  EXPECT_EQ(KeyByName("Ctrl-Break")->kind, NamedKey::Kind::CtrlBreak);
  // A name must match whole and in its exact case. F0, F13 and KP10 lie just outside their ranges,
  // F01 and F+1 would pass a lenient number parser, and "Ctrl-Breaks" would pass a mere prefix
  // comparison.
  for (const char* bad : {"F0", "F13", "F01", "F+1", "KP", "KP10", "KP-1", "Alt-", "Alt-a", "Alt-1",
                          "Alt-AB", "Ctrl-", "Ctrl-Breaks", "enter", "Kp1", ""}) {
    EXPECT_FALSE(KeyByName(bad)) << bad;
  }
  const std::string& usage = RunnerUsage();
  const std::string listed =
      "Key names: a single character; Enter Esc Backspace Tab Space Up Down Left Right\n"
      "Home End PgUp PgDn Ins Del F1..F12 KP0..KP9 Alt-A..Alt-Z Ctrl-A..Ctrl-Z\nCtrl-Break.\n";
  // Compares the end of the usage text, so a key name added or dropped there must be changed here
  // as well. The std::min keeps the start position from wrapping below zero if the usage is ever
  // shorter than the list; the comparison then simply fails.
  EXPECT_EQ(usage.substr(usage.size() - std::min(usage.size(), listed.size())), listed);
}

TEST(ScriptParser, AMalformedLineIsNamedByItsNumber) {
  // Two entries depend on how they are written. The length 9 keeps the zero byte and the " 9"
  // behind it; without it the string would end as the valid "wait 5". The literal "wait\x01" is
  // split from "5" because a hex escape takes every hex digit that follows, which would make it
  // the single byte 0x15.
  const std::string kMalformed[] = {
      "jump 3",
      "wait",
      "wait x",
      "wait -1",
      "wait 100000001",
      "wait 99999999999999999999",
      "wait 1 2",
      "wait 0x10",
      "wait 5ms",
      std::string("wait 5\0 9", 9),
      "key",
      "key Nope",
      "key a 0",
      "key a 100001",
      "key a 2 3",
      "key Alt-1",
      "key F13",
      "key KP10",
      "Key a",
      "mouse 1",
      "mouse 1 2 3",
      "mouse 10001 0",
      "down side",
      "up left right",
      "click 1",
      "click 1 2 left extra",
      "shot",
      "shot a b",
      "pixel 640 0",
      "pixel 0 350",
      "pixel -1 0",
      "type \xff\xfe",
      "\x01",
      "wait\x01"
      "5",
      "key \xc3",
  };
  for (const std::string& bad : kMalformed) {
    std::istringstream script("wait 1\n\v\n" + bad + "\nwait 1\n");
    std::string error = "";
    EXPECT_FALSE(ParseScript(script, &error)) << bad;
    // A result of 0 from rfind with start 0 means that the message begins with this text.
    EXPECT_EQ(error.rfind("script line 3: cannot understand '", 0), 0u) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;  // one line, escaped
  }
}

TEST(ScriptParser, AMalformedScriptEndsTheRunnerWithExit64BeforeAnythingRuns) {
  RunnerOptions options;
  options.machine.dir = "/nonexistent-folder-of-krox";  // nothing may run at all
  std::istringstream script("wait 1\n\v\njump\n");
  std::ostringstream out, err;
  // The script opens with a valid wait, yet the exit code is that of the bad third line and
  // standard output stays empty. The error stream carries ParseScript's message with the program
  // name in front and a line end behind.
  EXPECT_EQ(RunScript(options, script, out, err), 64);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(), "krox-headless: script line 3: cannot understand 'jump'\n");
}

TEST(RunnerOptions, AMissingFolderIsNamed) {
  std::string error;
  bool help = false;
  // /dev/null exists but is no folder, so mere existence is not enough. The drive letter is given
  // in lower case and reported in upper case.
  const struct {
    std::vector<std::string> args;
    std::optional<std::string> message;
  } cases[] = {
      {{"--dir", "."}, std::nullopt},
      {{"--dir", "/nonexistent-krox"}, "--dir: no such folder '/nonexistent-krox'"},
      {{"--dir", "/dev/null"}, "--dir: no such folder '/dev/null'"},
      {{"--drive", "A="}, std::nullopt},  // a drive without a disk
      {{"--drive", "a=/nonexistent-krox"}, "--drive A: no such folder '/nonexistent-krox'"},
  };
  for (const auto& c : cases) {
    // A folder that is missing does not make the parse fail; MissingFolder finds it in a separate
    // step on the parsed options.
    const auto options = ParseRunnerOptions(c.args, &error, &help);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(MissingFolder(*options), c.message) << c.args[1];
  }
}

}  // namespace
}  // namespace krox
