// SPDX-License-Identifier: GPL-2.0-or-later
// Where screenshots go and what they are called.
#pragma once
#include <ctime>
#include <string>

#include "host/desktop/Options.h"

namespace krox::desktop {

// A screenshot is the page as a 4:3 monitor shows it, at twice its size.
constexpr int kShotWidth = 1280, kShotHeight = 960;

// $XDG_PICTURES_DIR, else the XDG_PICTURES_DIR line of user-dirs.dirs in the config
// folder, else `playFolder`; a folder named there that does not exist is passed over.
std::string ShotFolder(const DesktopOptions& options, const std::string& playFolder);
// "krox-YYYYMMDD-HHMMSS.png", with "-2", "-3" ... before ".png" for the n-th of a second.
std::string ShotName(const std::tm& local, int nth);

}  // namespace krox::desktop
