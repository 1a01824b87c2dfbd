// SPDX-License-Identifier: GPL-2.0-or-later
// Reading a command line through the option table.
#include "host/options/OptionTable.h"

namespace krox {

// Works through the arguments in order and stops at the first error. Each name is looked up among
// the host's rows, its value is taken from behind '=' or from the next argument, and the row's
// setter stores it. Setters that ran before an error have already changed `o`.
bool ParseCommandLine(OptionHost host, const std::vector<std::string>& args, HostOptions& o,
                      std::string& error) {
  const char* program = host == kRunner ? "krox-headless" : "krox";
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i] == "-h" ? "--help" : args[i];
    std::optional<std::string> value;
    // Only the first '=' splits, so --drive=D=games gives the value D=games.
    if (const size_t eq = name.find('='); name.starts_with("--") && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
    }
    const OptionRow* row = FindOption(host, name);
    if (!row) {
      error = "unknown option '" + args[i] + "' (" + program + " --help lists them)";
      return false;
    }
    // An empty value counts as one: --help= is refused.
    if (!row->argument && value) {
      error = name + " takes no value";
      return false;
    }
    if (row->argument && !value) {
      if (i + 1 == args.size()) {
        error = name + " needs " + row->argument;
        return false;
      }
      // The next argument is taken whatever it looks like: --dir --window makes --window the
      // folder.
      value = args[++i];
    }
    if (const std::string lacks = row->set(o, value.value_or("")); !lacks.empty()) {
      error = name + " " + lacks + ", not '" + value.value_or("") + "'";
      return false;
    }
  }
  return true;
}

}  // namespace krox
