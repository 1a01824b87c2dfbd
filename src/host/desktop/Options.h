// SPDX-License-Identifier: GPL-2.0-or-later
// The desktop program's options: the command line, parsed once in main through the
// option table (host/options/OptionTable.cpp), with the locale and the XDG folders
// read in the same place. Nothing else in the desktop host reads the environment
// for its own settings.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/options/HostOptions.h"

namespace krox::desktop {

using krox::WindowSize;
using page::ScaleMode;

struct DesktopOptions : HostOptions {
  // The XDG folders (absolute paths only; empty: not set) and the home folder.
  std::string home, dataHome, configHome, picturesDir;
};

// Reads a variable of the environment; nullptr when unset.
using EnvironmentReader = std::function<const char*(const char*)>;

// The options of `args` (without the program's name). The language is --lang's, else
// the first of LC_ALL, LC_MESSAGES and LANG that is set, as for any program's
// messages: English where it names English. nullopt and `error` set for a wrong option.
std::optional<DesktopOptions> ParseDesktopOptions(const std::vector<std::string>& args,
                                                  const EnvironmentReader& environment,
                                                  std::string& error);

// `krox --help`: every option in a line, and the keys the window handles itself.
std::string DesktopUsage();
// `krox --version`.
std::string DesktopVersion();

// The exit code of a wrong command line (EX_USAGE).
constexpr int kUsageExitCode = 64;

}  // namespace krox::desktop
