// SPDX-License-Identifier: GPL-2.0-or-later
// The one table of the hosts' options (OptionTable.cpp): what the desktop and the
// runner parse, the page's address keys, and every text that lists them.
#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/options/HostOptions.h"

namespace krox {

// Sets an option's fields from its value ("" for a flag); returns what the value
// lacks ("needs on or off"), or "" when it was taken.
using OptionSetter = std::string (*)(HostOptions&, const std::string& value);

struct OptionRow {
  const char* name;      // "--size"; on the page the key without "--" (?skip-intro)
  const char* argument;  // "WxH", "de|en" (the values themselves); nullptr: a flag
  const char* help;      // one line for --help, the README and the man page
  unsigned hosts;        // OptionHost bits
  OptionSetter set;
  const char* more = nullptr;  // what the man page says beyond `help`
};

std::span<const OptionRow> OptionTable();

// The row of `name` that `host` takes; nullptr if it takes none.
const OptionRow* FindOption(OptionHost host, std::string_view name);

// Test hooks ("--test-...") are listed apart from the options for players.
bool IsTestHook(const OptionRow& row);

// The program's version, as --version prints it after the program's name.
const char* ProgramVersion();

}  // namespace krox

namespace krox {

// Reads `args` (without the program's name) into `o` through the rows that `host`
// takes: "--name value", "--name=value", flags; "-h" is --help. false, with `error`
// set, for a wrong command line.
bool ParseCommandLine(OptionHost host, const std::vector<std::string>& args, HostOptions& o,
                      std::string& error);

}  // namespace krox
