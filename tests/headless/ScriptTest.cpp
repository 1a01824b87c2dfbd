// The runner's script parser: white space of every kind is blank, and every line
// that is no command is refused with its line number, never a crash.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "host/headless/Script.h"

namespace krox {
namespace {

TEST(ScriptParser, EveryWhiteSpaceOnlyLineIsBlank) {
  std::istringstream script(std::string("\v\n\f\n\r\r\n \t\v\f\r\n\n# comment\n\v#x\n"
                                        "\vwait\f5\r\n\tkey\vEnter\v2\r\n"));
  std::string error;
  const auto lines = ParseScript(script, &error);
  ASSERT_TRUE(lines) << error;
  ASSERT_EQ(lines->size(), 2u);
  EXPECT_EQ((*lines)[0].number, 8);
  EXPECT_EQ((*lines)[0].words, (std::vector<std::string>{"wait", "5"}));
  EXPECT_EQ((*lines)[1].words, (std::vector<std::string>{"key", "Enter", "2"}));
}

TEST(ScriptParser, TypeKeepsItsTextButNotTheLineEnd) {
  std::istringstream script("type  a b \r\n  type\ntype\r\n");
  std::string error;
  const auto lines = ParseScript(script, &error);
  ASSERT_TRUE(lines) << error;
  ASSERT_EQ(lines->size(), 3u);
  EXPECT_EQ((*lines)[0].words[1], " a b ");
  EXPECT_EQ((*lines)[1].words[1], "");
  EXPECT_EQ((*lines)[2].words[1], "");
}

TEST(ScriptParser, AMalformedLineIsNamedByItsNumber) {
  const std::string kMalformed[] = {
      "jump 3", "wait", "wait x", "wait -1", "wait 100000001", "wait 99999999999999999999",
      "wait 1 2", "wait 0x10", "wait 5ms", std::string("wait 5\0 9", 9), "key", "key Nope",
      "key a 0", "key a 100001", "key a 2 3", "key Alt-1", "key F13", "key KP10", "Key a",
      "mouse 1", "mouse 1 2 3", "mouse 10001 0", "down side", "up left right", "click 1",
      "click 1 2 left extra", "shot", "shot a b", "pixel 640 0", "pixel 0 350", "pixel -1 0",
      "type \xff\xfe", "\x01", "wait\x01" "5", "key \xc3",
  };
  for (const std::string& bad : kMalformed) {
    std::istringstream script("wait 1\n\v\n" + bad + "\nwait 1\n");
    std::string error = "";
    EXPECT_FALSE(ParseScript(script, &error)) << bad;
    EXPECT_EQ(error.rfind("script line 3: cannot understand '", 0), 0u) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;  // one line, escaped
  }
}

TEST(ScriptParser, AMalformedScriptEndsTheRunnerWithExit64BeforeAnythingRuns) {
  RunnerOptions options;
  options.machine.dir = "/nonexistent-folder-of-krox";  // nothing may run at all
  std::istringstream script("wait 1\n\v\njump\n");
  std::ostringstream out, err;
  EXPECT_EQ(RunScript(options, script, out, err), 64);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(), "krox-headless: script line 3: cannot understand 'jump'\n");
}

TEST(RunnerOptions, AMissingFolderIsNamed) {
  std::string error;
  bool help = false;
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
    const auto options = ParseRunnerOptions(c.args, &error, &help);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(MissingFolder(*options), c.message) << c.args[1];
  }
}

}  // namespace
}  // namespace krox
