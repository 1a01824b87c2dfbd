// SPDX-License-Identifier: GPL-2.0-or-later
// krox-levels: checks, solves, converts and generates Krox level files.
#include <iostream>
#include <string>
#include <vector>

#include "../common/ToolSupport.h"
#include "Commands.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return krox::tools::RunGuarded(
      "krox-levels", [&] { return krox::levels::RunCommand(args, std::cout, std::cerr); });
}
