// SPDX-License-Identifier: GPL-2.0-or-later
// The desktop's command line: what each option sets, the locale and the XDG folders,
// and the wrong command lines that must be refused.
#include <gtest/gtest.h>

#include <map>

#include "host/desktop/Options.h"

namespace krox::desktop {
namespace {

using Env = std::map<std::string, std::string>;

// Runs ParseDesktopOptions with the test's own variables in place of the process environment, so
// the LANG or HOME of the machine running the tests cannot change a result. Both extras have
// defaults: with no `env` every variable counts as unset, and `error` is needed only by a test
// that looks at the reason.
std::optional<DesktopOptions> Parse(const std::vector<std::string>& args, const Env& env = {},
                                    std::string* error = nullptr) {
  std::string e;
  auto o = ParseDesktopOptions(
      args,
      [&](const char* name) -> const char* {
        // A name missing from the map gives null, as getenv does, while a name mapped to "" gives
        // a pointer to an empty string. The locale test needs the two kept apart for its empty
        // LC_ALL. The pointer belongs to the map's string, so it holds for the whole parse but
        // must not outlive `env`.
        const auto it = env.find(name);
        return it == env.end() ? nullptr : it->second.c_str();
      },
      e);
  // Copied whether or not the parse succeeded; the returned optional alone tells which it was.
  if (error) *error = e;
  return o;
}

TEST(DesktopOptions, NoArgumentsPlayWithTheDefaults) {
  const auto o = Parse({});
  ASSERT_TRUE(o);
  EXPECT_EQ(o->action, DesktopOptions::Action::Play);
  // Size and scale stay empty when not given, so later code can tell "not asked for" from a chosen
  // value.
  EXPECT_FALSE(o->fullscreen || o->size || o->scale);
  EXPECT_TRUE(o->dir.empty());
  EXPECT_FALSE(o->skipIntro);
  EXPECT_EQ(o->adapter, Graphics::kVga);
  EXPECT_TRUE(o->sound);
  EXPECT_FALSE(o->presentTexture || o->busyLoop);
}

// Every row is parsed by itself with an empty environment, and its predicate looks only at the
// field in question. Options with a value appear as two arguments and joined by "=". Two rows fix
// what happens when options compete: --help wins over an earlier --version, and --window after
// --fullscreen leaves fullscreen false.
TEST(DesktopOptions, EachOptionSetsItsField) {
  struct Case {
    std::vector<std::string> args;
    // std::function gives the differing lambdas one type, so that they fit in one array.
    std::function<bool(const DesktopOptions&)> holds;
  };
  const Case cases[] = {
      {{"--help"}, [](auto& o) { return o.action == DesktopOptions::Action::Help; }},
      {{"-h"}, [](auto& o) { return o.action == DesktopOptions::Action::Help; }},
      {{"--version"}, [](auto& o) { return o.action == DesktopOptions::Action::Version; }},
      {{"--version", "--help"}, [](auto& o) { return o.action == DesktopOptions::Action::Help; }},
      {{"--fullscreen"}, [](auto& o) { return o.fullscreen == true; }},
      {{"--fullscreen", "--window"}, [](auto& o) { return o.fullscreen == false; }},
      {{"--size", "800x600"},
       [](auto& o) { return o.size && o.size->width == 800 && o.size->height == 600; }},
      {{"--size=1920x1440"},
       [](auto& o) { return o.size && o.size->width == 1920 && o.size->height == 1440; }},
      {{"--scale", "nearest"}, [](auto& o) { return o.scale == ScaleMode::Nearest; }},
      {{"--scale=sharp"}, [](auto& o) { return o.scale == ScaleMode::Sharp; }},
      {{"--dir", "/tmp/play"}, [](auto& o) { return o.dir == "/tmp/play"; }},
      {{"--levels", "my set.xrl"}, [](auto& o) { return o.levels == "my set.xrl"; }},
      {{"--skip-intro"}, [](auto& o) { return o.skipIntro; }},
      {{"--adapter", "ega"}, [](auto& o) { return o.adapter == Graphics::kEga; }},
      {{"--adapter", "vga"}, [](auto& o) { return o.adapter == Graphics::kVga; }},
      {{"--adapter=hercules"}, [](auto& o) { return o.adapter == Graphics::kHercules; }},
      {{"--adapter", "cga"}, [](auto& o) { return o.adapter == Graphics::kCga; }},
      {{"--adapter", "8514"}, [](auto& o) { return o.adapter == Graphics::kIbm8514; }},
      {{"--no-sound"}, [](auto& o) { return !o.sound; }},
      {{"--lang", "en"}, [](auto& o) { return o.language == Language::English; }},
      {{"--lang=de"}, [](auto& o) { return o.language == Language::German; }},
      {{"--test-present", "gl"}, [](auto& o) { return o.presentTexture; }},
      {{"--test-busy-loop"}, [](auto& o) { return o.busyLoop; }},
      {{"--test-input-log", "in.log"}, [](auto& o) { return o.inputLog == "in.log"; }},
      {{"--test-stats", "s"}, [](auto& o) { return o.statsFile == "s"; }},
      {{"--test-latency-log=l"}, [](auto& o) { return o.latencyLog == "l"; }},
      {{"--test-virtual-pad", "pad"}, [](auto& o) { return o.virtualPad == "pad"; }},
  };
  for (const Case& c : cases) {
    const auto o = Parse(c.args);
    // Must be an ASSERT: the next line dereferences the optional.
    ASSERT_TRUE(o) << c.args[0];
    EXPECT_TRUE(c.holds(*o)) << c.args[0];
  }
}

// The KROX_ variables are set here only to show that they have no effect. The folder values are
// absolute because a relative one would count as unset.
TEST(DesktopOptions, TheXdgFoldersComeFromTheEnvironmentAndOldAliasesAreGone) {
  const Env env{{"HOME", "/home/p"},           {"XDG_DATA_HOME", "/d"},  {"XDG_CONFIG_HOME", "/c"},
                {"XDG_PICTURES_DIR", "/pics"}, {"KROX_SKIP_INTRO", "1"}, {"KROX_SCALE", "nearest"},
                {"KROX_PRESENT", "gl"},        {"KROX_STATS", "s"}};
  auto o = Parse({}, env);
  ASSERT_TRUE(o);
  EXPECT_EQ(o->home, "/home/p");
  EXPECT_EQ(o->dataHome, "/d");
  EXPECT_EQ(o->configHome, "/c");
  EXPECT_EQ(o->picturesDir, "/pics");
  // One expression for four aliases: any of them still being read makes the whole true and fails
  // the test.
  EXPECT_FALSE(o->skipIntro || o->scale || o->presentTexture || !o->statsFile.empty());
}

// The rows fix the order of precedence: --lang, then LC_ALL, LC_MESSAGES and LANG, with German
// when none is set. For example LC_ALL=de_AT with LC_MESSAGES=en_US gives German, while
// LC_MESSAGES=en_US with LANG=de_DE gives English.
TEST(DesktopOptions, TheLocaleChoosesTheLanguageUnlessLangDoes) {
  struct Case {
    Env env;
    std::vector<std::string> args;
    Language expected;
  };
  const Case cases[] = {
      {{}, {}, Language::German},
      {{{"LANG", "en_GB.UTF-8"}}, {}, Language::English},
      {{{"LANG", "de_DE.UTF-8"}}, {}, Language::German},
      {{{"LC_MESSAGES", "en_US"}, {"LANG", "de_DE"}}, {}, Language::English},
      {{{"LC_ALL", "de_AT"}, {"LC_MESSAGES", "en_US"}}, {}, Language::German},
      {{{"LC_ALL", ""}, {"LANG", "en"}}, {}, Language::English},  // an empty one is unset
      {{{"LANG", "en_GB.UTF-8"}}, {"--lang", "de"}, Language::German},
      {{{"LANG", "de_DE.UTF-8"}}, {"--lang", "en"}, Language::English},
  };
  for (const Case& c : cases) {
    const auto o = Parse(c.args, c.env);
    ASSERT_TRUE(o);
    // The map is sorted by name, so a failure prints the value of the alphabetically first
    // variable, which is LC_ALL where the row has one.
    EXPECT_EQ(o->language, c.expected) << (c.env.empty() ? "" : c.env.begin()->second);
  }
}

// A folder that is not absolute is dropped without failing the parse. "~" is such a case, because
// expanding it is the shell's work.
TEST(DesktopOptions, RelativeFoldersCountAsUnset) {
  const auto o = Parse({}, {{"XDG_CONFIG_HOME", "relative/config"}, {"HOME", "~"}});
  ASSERT_TRUE(o);
  EXPECT_TRUE(o->configHome.empty());
  EXPECT_TRUE(o->home.empty());
}

// The rows cover unknown options, a stray file name, missing or empty values, unknown words, and a
// value given to an option that takes none. Sizes fail by form ("800x", "800x600x2", "-800x600")
// and also by range: 10x10 and 99999x600 are well formed but still refused.
TEST(DesktopOptions, WrongCommandLinesAreRefusedWithAReason) {
  const std::vector<std::vector<std::string>> wrong = {
      {"--bogus"},
      {"game.xrl"},
      {"--size"},
      {"--size", "800"},
      {"--size", "800x"},
      {"--size", "10x10"},
      {"--size", "99999x600"},
      {"--size", "800x600x2"},
      {"--size", "-800x600"},
      {"--scale", "blurry"},
      {"--scale"},
      {"--adapter", "cgb"},
      {"--adapter"},
      {"--dir"},
      {"--dir="},
      {"--fullscreen=1"},
      {"--test-present", "vulkan"},
      {"--test-stats"},
      {"--help=me"},
      {"--lang", "fr"},
      {"--lang"},
  };
  for (const auto& args : wrong) {
    // Fresh for each row, so a reason left by an earlier row cannot satisfy the check below.
    std::string error;
    EXPECT_FALSE(Parse(args, {}, &error)) << args[0];
    EXPECT_FALSE(error.empty()) << args[0];
  }
}

// Only the key names are searched for, so the text around them may be reworded freely.
TEST(DesktopOptions, TheHelpListsTheWindowsOwnKeys) {
  const std::string help = DesktopUsage();
  for (const char* key : {"PrintScreen", "Pause", "Ctrl+Alt+Up", "Alt+Enter", "F11"})
    EXPECT_NE(help.find(key), std::string::npos) << key;
}

}  // namespace
}  // namespace krox::desktop
