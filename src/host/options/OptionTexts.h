// SPDX-License-Identifier: GPL-2.0-or-later
// The texts that list the options, all made from the option table: the lines of
// --help, the README's tables and the man pages' sections (spliced into their files
// between "BEGIN krox-options NAME" and "END krox-options" lines).
#pragma once
#include <optional>
#include <string>

#include "host/options/HostOptions.h"

namespace krox {

// The options' lines of `host`'s --help, its test hooks under a heading of their own.
std::string OptionUsage(OptionHost host);

// `text` with every generated block filled anew; nullopt and `error` set for a block
// of an unknown name or one without its end.
std::optional<std::string> FillOptionBlocks(const std::string& text, std::string& error);

}  // namespace krox
