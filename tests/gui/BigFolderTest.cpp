// SPDX-License-Identifier: GPL-2.0-or-later
// A play folder of a hundred thousand files: start-up and the score file dialog go on
// without the runner's watchdog taking a folder's reading for a hang (a short watchdog
// stands in for the 10 s of a million files), and the dialog lists its entries.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "ChildProcess.h"
#include "TestGame.h"
#include "commands/CommandTestSupport.h"

namespace krox {
namespace {

constexpr int kFiles = 100000;

TEST(BigFolder, StartUpAndTheFileDialogAreNoHang) {
  HeadlessOptions options = test::TestOptions();
  // ThreadSanitizer runs the folder's reading about ten times slower.
  options.watchdogMs = test::kThreadSanitizer ? 2000 : 200;
  test::Game game(options);
  char name[16];
  for (int i = 0; i < kFiles; ++i) {
    std::snprintf(name, sizeof name, "F%07d.DAT", i);
    const int fd = ::open((game.dir().path() / name).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
  }
  game.dir().Write("MINE.TOP", std::vector<uint8_t>(230, 0));
  ASSERT_TRUE(game.Run(1000)) << game.engine().failure();
  // "Datei", then "Scoredatei öffnen": the dialog lists MINE.TOP.
  game.Key("Alt-D");
  game.Run(300);
  game.Key("Down");
  game.Key("Enter");
  ASSERT_TRUE(game.Run(2000)) << game.engine().failure();
  // The first row of the file list (the dialog's corner at (100, 100)).
  EXPECT_TRUE(test::TextShows(game, 118, 199, "MINE.TOP"));
  game.Key("Esc");
  EXPECT_TRUE(game.Run(500)) << game.engine().failure();
}

}  // namespace
}  // namespace krox
