// SPDX-License-Identifier: GPL-2.0-or-later
// The host's quit (window closed, SIGINT, SIGTERM) saves the top ten without asking;
// a save that fails is told in one line on the host's error output, ends the
// program with the I/O result code and leaves the old score file as it was. The
// host's save (Machine::hostSave) is the same save while the program plays on.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "TestGame.h"

namespace krox {
namespace {

namespace fs = std::filesystem;

const std::vector<uint8_t> kOldTable(230, 7);

TEST(HostQuit, SavesTheTopTenAndEndsWithExitCode0) {
  test::Game game;
  game.dir().Write("KROX.TOP", kOldTable);
  ASSERT_TRUE(game.Run(1000));
  game.engine().RequestHostQuit();
  game.Run(1000);
  EXPECT_EQ(game.engine().exitCode(), std::optional<int>(0));
  EXPECT_EQ(game.dir().Read("KROX.TOP").size(), 230u);
  EXPECT_NE(game.dir().Read("KROX.TOP"), kOldTable);  // the table as the program holds it
  EXPECT_TRUE(game.machine().hostErrorLines().empty());
}

TEST(HostQuit, AFailedSaveIsToldOnTheHostsErrorOutputAndKeepsTheOldFile) {
  const struct {
    const char* what;
    std::function<void(test::Game&)> breakIt;
    int code;
    std::string reason;
  } cases[] = {
      {"full disk",
       [](test::Game& g) {
         Dos::Faults faults;
         faults.bytesUntilFull = 100;
         g.machine().dos.InjectFaults(faults);
       },
       io::kDiskWriteError, "Disk write error (I/O error 101: No space left on device)"},
      {"failing flush",
       [](test::Game& g) {
         Dos::Faults faults;
         faults.flushFails = true;
         g.machine().dos.InjectFaults(faults);
       },
       io::kDiskWriteError, "Disk write error (I/O error 101: Input/output error)"},
      {"a folder in the file's place",
       [](test::Game& g) {
         fs::remove(g.dir().path() / "KROX.TOP");
         fs::create_directory(g.dir().path() / "KROX.TOP");
       },
       io::kAccessDenied, "File access denied (I/O error 5)"},
  };
  for (const auto& c : cases) {
    test::Game game;
    game.machine().hostErrorSink = [](std::string_view) {};
    game.dir().Write("KROX.TOP", kOldTable);
    ASSERT_TRUE(game.Run(1000)) << c.what;
    c.breakIt(game);
    game.engine().RequestHostQuit();
    game.Run(1000);
    EXPECT_EQ(game.engine().state(), LockStep::State::Exited) << c.what;
    EXPECT_EQ(game.engine().exitCode(), std::optional<int>(c.code)) << c.what;
    const auto& lines = game.machine().hostErrorLines();
    ASSERT_EQ(lines.size(), 1u) << c.what;
    const std::string hostPath = (game.dir().path() / "KROX.TOP").string();
    EXPECT_NE(lines[0].find("not saved to " + hostPath + ": "), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
    EXPECT_TRUE(game.machine().consoleLines().empty()) << c.what;  // no "Runtime error"
    EXPECT_TRUE(game.machine().video.textMode) << c.what;          // shut down as ever
    if (fs::is_regular_file(game.dir().path() / "KROX.TOP")) {
      EXPECT_EQ(game.dir().Read("KROX.TOP"), kOldTable) << c.what;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(game.dir().path()), fs::directory_iterator()), 1)
        << c.what;  // no temporary left
  }
}

// A valid table: rank r is "Rank r" with 1000 - 100 r points.
std::vector<uint8_t> ValidTable() {
  std::vector<uint8_t> bytes;
  for (int rank = 1; rank <= 10; ++rank) {
    const std::string name = "Rank " + std::to_string(rank);
    std::vector<uint8_t> record(kTopTenRecordSize, 0);
    record[0] = static_cast<uint8_t>(name.size());
    std::copy(name.begin(), name.end(), record.begin() + 1);
    const int score = 1000 - 100 * rank;
    record[21] = static_cast<uint8_t>(score & 0xFF);
    record[22] = static_cast<uint8_t>(score >> 8);
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  return bytes;
}

// The host's save (a browser page hidden) is called while the game waits at a sync
// (here: held by the lock-step engine in the menu loop), as the web host does.
TEST(HostSave, WritesTheTopTenAndThePlayGoesOn) {
  test::Game game;
  const auto table = ValidTable();
  game.dir().Write("KROX.TOP", table);
  EXPECT_FALSE(game.machine().hostSave);  // nothing to save before start-up
  ASSERT_TRUE(game.Run(1000));
  ASSERT_TRUE(game.machine().hostSave);
  fs::remove(game.dir().path() / "KROX.TOP");
  game.machine().hostSave();
  EXPECT_EQ(game.dir().Read("KROX.TOP"), table);  // the table the program holds
  EXPECT_TRUE(game.machine().hostErrorLines().empty());
  // The program goes on: its menu still answers, and a confirmed quit ends it.
  game.Key("Alt-X");
  game.Run(500);
  game.Key("Enter");
  game.Run(1000);
  EXPECT_EQ(game.engine().exitCode(), std::optional<int>(0));
  EXPECT_FALSE(game.machine().hostSave);  // unhooked when the program ends
}

TEST(HostSave, AFailedSaveIsToldInOneLineAndThePlayGoesOn) {
  test::Game game;
  game.machine().hostErrorSink = [](std::string_view) {};
  game.dir().Write("KROX.TOP", kOldTable);
  ASSERT_TRUE(game.Run(1000));
  Dos::Faults faults;
  faults.bytesUntilFull = 100;
  game.machine().dos.InjectFaults(faults);
  game.machine().hostSave();
  ASSERT_EQ(game.machine().hostErrorLines().size(), 1u);
  EXPECT_NE(
      game.machine().hostErrorLines()[0].find("I/O error " + std::to_string(io::kDiskWriteError)),
      std::string::npos);
  EXPECT_EQ(game.dir().Read("KROX.TOP"), kOldTable);
  EXPECT_TRUE(game.Run(1000));
  EXPECT_FALSE(game.machine().video.textMode);
}

}  // namespace
}  // namespace krox
