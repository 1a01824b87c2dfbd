// SPDX-License-Identifier: GPL-2.0-or-later
// krox-picture's conversions: PNG to picture file and back, by the names' extensions.
#pragma once
#include <ostream>
#include <string>
#include <vector>

namespace krox::pictures {

// Runs krox-picture with its arguments; returns the exit code (0 done, 1 failed).
int RunPictureTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace krox::pictures
