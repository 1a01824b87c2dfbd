// SPDX-License-Identifier: GPL-2.0-or-later
// The option table: every host's --help lists exactly the rows it takes, each value an
// option's argument names is taken, and the texts written from it are well formed.
#include <gtest/gtest.h>

#include <set>

#include "host/options/OptionTable.h"
#include "host/options/OptionTexts.h"

namespace krox {
namespace {

// The values an argument such as "de|en" names; a placeholder ("FILE") names none.
std::vector<std::string> NamedValues(const char* argument) {
  // Splits at the bars: "de|en" gives "de" and "en". An option with no argument (null) gives an
  // empty list, just as a placeholder does, so callers can loop over the result without asking
  // which kind of row they hold.
  std::vector<std::string> values;
  if (!argument || std::string_view(argument).find('|') == std::string_view::npos) return values;
  std::string rest = argument;
  // The erase runs after the body, so the value is copied out before it and its bar are dropped.
  // With "de|en" one round takes "de" and leaves "en".
  for (size_t bar; (bar = rest.find('|')) != std::string::npos; rest.erase(0, bar + 1))
    values.push_back(rest.substr(0, bar));
  // What stands behind the last bar has no bar of its own to end it, so the loop leaves it here.
  values.push_back(rest);
  return values;
}

TEST(OptionTable, EachHostsHelpHasALineForEachOfItsRowsAndNoOther) {
  for (const OptionHost host : {kDesktop, kRunner}) {
    const std::string usage = OptionUsage(host);
    for (const OptionRow& row : OptionTable()) {
      // The blank behind the name keeps a longer name from counting as a hit: "--level-file" in
      // the help is no line for a "--level".
      const bool listed = usage.find(std::string("  ") + row.name + " ") != std::string::npos;
      if (row.hosts & host) {
        // A name may have separate rows for different hosts. If this row is not the host's but
        // another row of the same name is, the help rightly lists it, so absence is asked for just
        // when the lookup finds nothing.
        EXPECT_TRUE(listed) << row.name;
      } else if (!FindOption(host, row.name)) {
        // A name another host takes alone stays out of this host's help.
        EXPECT_FALSE(listed) << row.name << " in " << host;
      }
    }
  }
}

TEST(OptionTable, EveryValueAnArgumentNamesIsTakenAndOthersAreRefused) {
  // Keyed by host and name together: two rows may share a name as long as no host takes both, or a
  // lookup by name would be ambiguous.
  std::set<std::pair<unsigned, std::string>> seen;
  for (const OptionRow& row : OptionTable()) {
    EXPECT_TRUE(std::string_view(row.name).starts_with("--")) << row.name;
    EXPECT_NE(row.help[0], '\0') << row.name;
    for (const unsigned host : {kDesktop, kRunner, kPage}) {
      if (row.hosts & host) {
        EXPECT_TRUE(seen.emplace(host, row.name).second) << row.name << " twice";
      }
    }
    for (const std::string& value : NamedValues(row.argument)) {
      // Fresh options for each value, so that one value's setting cannot affect how the next is
      // taken. An empty string from the setter means taken, other text is the complaint.
      HostOptions o;
      EXPECT_EQ(row.set(o, value), "") << row.name << " " << value;
    }
    if (row.argument) {
      HostOptions o;
      // The setter is called directly, past the command line's own check for a missing value, so
      // its own refusal is what is tested. Its text starts at "needs", without the option's name.
      const std::string lacks = row.set(o, "");
      // The runner's --drive and the files take no empty value either.
      EXPECT_TRUE(lacks.starts_with("needs ")) << row.name << ": '" << lacks << "'";
    }
  }
}

TEST(OptionTable, TheAdapterTakesTheSameFiveValuesOnEveryHost) {
  for (const OptionHost host : {kDesktop, kRunner, kPage}) {
    const OptionRow* row = FindOption(host, "--adapter");
    // Asserted, not expected, because the row is dereferenced next. The comparison below also
    // fixes the order of the values.
    ASSERT_TRUE(row) << host;
    EXPECT_EQ(NamedValues(row->argument),
              (std::vector<std::string>{"vga", "ega", "8514", "cga", "hercules"}));
  }
}

TEST(OptionTable, ACommandLineIsReadAsEachHostTakesIt) {
  struct Case {
    OptionHost host;
    std::vector<std::string> args;
    std::string error;  // "" when taken
  };
  // Both spellings, "--clock=V" and "--clock V", appear, and the ranges are tried at their edges:
  // 23:59:59 against 24:00:00, and levels 0, 255 and 256.
  const Case cases[] = {
      {kRunner, {"--clock=23:59:59", "--drive", "a=/x", "--num-lock", "on"}, ""},
      {kRunner, {"--size", "800x600"}, "unknown option '--size' (krox-headless --help lists them)"},
      {kDesktop, {"--clock", "12:00:00"}, "unknown option '--clock' (krox --help lists them)"},
      {kDesktop, {"--skip-intro=yes"}, "--skip-intro takes no value"},
      {kDesktop, {"--lang"}, "--lang needs de|en"},
      {kRunner, {"--lang", "fr"}, "--lang needs de or en, not 'fr'"},
      {kRunner, {"--clock", "24:00:00"}, "--clock needs HH:MM:SS, not '24:00:00'"},
      {kRunner, {"-h"}, ""},
      {kRunner, {"--level-file", "L:\\SET.XRL", "--start-level", "255", "--one-game"}, ""},
      {kRunner, {"--start-level", "0"}, "--start-level needs a level 1-255, not '0'"},
      {kRunner, {"--start-level", "256"}, "--start-level needs a level 1-255, not '256'"},
      {kDesktop, {"--levels"}, "--levels needs FILE"},
  };
  for (const Case& c : cases) {
    HostOptions o;
    std::string error;
    EXPECT_EQ(ParseCommandLine(c.host, c.args, o, error), c.error.empty()) << c.args[0];
    EXPECT_EQ(error, c.error);
  }
  HostOptions o;
  std::string error;
  ASSERT_TRUE(
      ParseCommandLine(kRunner, {"--clock=23:59:59", "--drive", "a=/x", "--help"}, o, error));
  // 23 * 3600 + 59 * 60 + 59 = 86399, the last second of a day. The drive letter given as "a" is
  // stored as 'A', and asking for help keeps the options read before it.
  EXPECT_EQ(o.clockStartSeconds, 86399u);
  EXPECT_EQ(o.drives, (std::vector<std::pair<char, std::string>>{{'A', "/x"}}));
  EXPECT_EQ(o.action, HostOptions::Action::Help);
}

TEST(OptionTable, BlocksAreFilledAndBrokenOnesRefused) {
  std::string error;
  // Only the text between the markers is replaced. The markers stay, which is what lets a filled
  // text be filled again.
  const auto filled = FillOptionBlocks(
      "above\n<!-- BEGIN krox-options page-keys -->\nold text\n<!-- END krox-options -->\nbelow\n",
      error);
  ASSERT_TRUE(filled) << error;
  EXPECT_EQ(*filled,
            "above\n<!-- BEGIN krox-options page-keys -->\n`skip-intro`, "
            "`adapter=vga|ega|8514|cga|hercules`, `no-sound`, `lang=de|en`, `no-resume`\n"
            "<!-- END krox-options -->\nbelow\n");
  EXPECT_EQ(FillOptionBlocks(*filled, error), filled);  // filling again changes nothing
  // In turn: a block name that is not known, a begin without its end, and an end without a begin.
  for (const char* broken : {"<!-- BEGIN krox-options nothing -->\n<!-- END krox-options -->\n",
                             "<!-- BEGIN krox-options page-keys -->\nno end\n",
                             "an end alone\n<!-- END krox-options -->\n"}) {
    EXPECT_FALSE(FillOptionBlocks(broken, error)) << broken;
    EXPECT_FALSE(error.empty());
  }
}

TEST(OptionTable, ManItemsEscapeTheirDashes) {
  std::string error;
  // In a man page the markers stand behind roff's comment sign instead of in HTML comments.
  const auto man =
      FillOptionBlocks(".\\\" BEGIN krox-options runner-man\n.\\\" END krox-options\n", error);
  ASSERT_TRUE(man) << error;
  EXPECT_NE(
      man->find(
          ".TP\n.BI \\-\\-clock \" HH:MM:SS\"\nThe machine clock at start (default 12:00:00).\n"),
      std::string::npos)
      << *man;
  // A list of choices is set with .BR, where the placeholder HH:MM:SS above has .BI. The dash
  // inside the name is escaped like the leading ones.
  EXPECT_NE(man->find(".BR \\-\\-num\\-lock \" on|off\"\n"), std::string::npos);
  EXPECT_EQ(man->find("\n.SS"), std::string::npos);  // the runner has no test hooks
}

}  // namespace
}  // namespace krox
