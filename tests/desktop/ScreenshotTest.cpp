// SPDX-License-Identifier: GPL-2.0-or-later
// Where screenshots go ($XDG_PICTURES_DIR, user-dirs.dirs, the play folder) and
// their names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/desktop/Screenshot.h"

namespace krox::desktop {
namespace {

namespace fs = std::filesystem;

TEST(ShotName, DateTimeAndTheNthShotOfASecond) {
  std::tm t{};
  // tm_year counts from 1900 and tm_mon from 0, so 126 and 0 give January 2026.
  t.tm_year = 2026 - 1900;
  t.tm_mon = 0;
  t.tm_mday = 5;
  t.tm_hour = 7;
  t.tm_min = 8;
  t.tm_sec = 9;
  EXPECT_EQ(ShotName(t, 1), "krox-20260105-070809.png");
  EXPECT_EQ(ShotName(t, 3), "krox-20260105-070809-3.png");
}

TEST(ShotFolder, PicturesDirThenUserDirsThenThePlayFolder) {
  // The process id keeps runs at the same time out of each other's folder; remove_all clears what
  // an earlier run with the same id left.
  const fs::path home = fs::temp_directory_path() / ("krox-shots-" + std::to_string(::getpid()));
  fs::remove_all(home);
  fs::create_directories(home / ".config");
  fs::create_directories(home / "Bilder");
  fs::create_directories(home / "env-pictures");
  DesktopOptions o;
  o.home = home.string();
  EXPECT_EQ(ShotFolder(o, "/play"), "/play");  // no user-dirs.dirs

  // The stream is a temporary, so the file is written out and closed at the end of this statement,
  // before ShotFolder reads it.
  std::ofstream(home / ".config" / "user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                     << "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                                     << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
  EXPECT_EQ(ShotFolder(o, "/play"), (home / "Bilder").string());

  // Bilder still exists and is still named in user-dirs.dirs, so this shows that picturesDir comes
  // first.
  o.picturesDir = (home / "env-pictures").string();
  EXPECT_EQ(ShotFolder(o, "/play"), o.picturesDir);
  // A folder that does not exist is passed over.
  o.picturesDir = (home / "gone").string();
  EXPECT_EQ(ShotFolder(o, "/play"), (home / "Bilder").string());
  // Now picturesDir and user-dirs.dirs both name folders that are gone, which leaves the play
  // folder.
  fs::remove_all(home / "Bilder");
  EXPECT_EQ(ShotFolder(o, "/play"), "/play");
  fs::remove_all(home);
}

}  // namespace
}  // namespace krox::desktop
