// SPDX-License-Identifier: GPL-2.0-or-later
// The commands of krox-levels, callable with their arguments and output streams so
// that tests run them exactly as the command line does.
#pragma once
#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "Solver.h"

namespace krox::levels {

// The whole command line after the program name; the exit code.
int RunCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// `edit`: where the browser's level editor is (EditCommand.cpp).
int EditCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// `check` on bytes already read; `name` is used in the messages. Solutions are
// counted up to `cap`.
int CheckLevelBytes(std::span<const uint8_t> bytes, const std::string& name, std::ostream& out,
                    std::ostream& err, uint64_t cap = kDefaultSolutionCap);

}  // namespace krox::levels
