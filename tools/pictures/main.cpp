// SPDX-License-Identifier: GPL-2.0-or-later
// krox-picture: converts between PNG and the game's picture files.
#include <iostream>
#include <string>
#include <vector>

#include "../common/ToolSupport.h"
#include "Convert.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return krox::tools::RunGuarded(
      "krox-picture", [&] { return krox::pictures::RunPictureTool(args, std::cout, std::cerr); });
}
