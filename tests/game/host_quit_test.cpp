// The host's quit (window closed, SIGINT, SIGTERM) saves the top ten without asking;
// a save that fails is told in one line on the host's error output, ends the
// program with the I/O result code and leaves the old score file as it was.
#include <gtest/gtest.h>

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
       io::kDiskWriteError, "Disk write error"},
      {"failing flush",
       [](test::Game& g) {
         Dos::Faults faults;
         faults.flushFails = true;
         g.machine().dos.InjectFaults(faults);
       },
       io::kDiskWriteError, "Disk write error"},
      {"a folder in the file's place",
       [](test::Game& g) {
         fs::remove(g.dir().path() / "KROX.TOP");
         fs::create_directory(g.dir().path() / "KROX.TOP");
       },
       io::kAccessDenied, "File access denied"},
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
    EXPECT_NE(lines[0].find(c.reason + " (I/O error " + std::to_string(c.code) + ")"),
              std::string::npos)
        << lines[0];
    EXPECT_TRUE(game.machine().consoleLines().empty()) << c.what;  // no "Runtime error"
    EXPECT_TRUE(game.machine().video.textMode) << c.what;        // shut down as ever
    if (fs::is_regular_file(game.dir().path() / "KROX.TOP")) {
      EXPECT_EQ(game.dir().Read("KROX.TOP"), kOldTable) << c.what;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(game.dir().path()), fs::directory_iterator()), 1)
        << c.what;  // no temporary left
  }
}

}  // namespace
}  // namespace krox
