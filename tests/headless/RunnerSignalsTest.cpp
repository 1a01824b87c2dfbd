// SPDX-License-Identifier: GPL-2.0-or-later
// The runner and the signals that end a program from outside: SIGTERM, SIGINT,
// SIGHUP (the terminal closed) and SIGQUIT all save the top ten and exit 0; a quit
// signal moments after the start, while a configuration with FM sound is set up,
// leaves the score file as it was and ends quietly.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "ChildProcess.h"
#include "TestGame.h"
#include "commands/CommandTestSupport.h"

namespace krox {
namespace {

namespace fs = std::filesystem;

const std::string kRunner = std::string(KROX_BINARY_DIR) + "/krox-headless";

pid_t Start(const test::TempDir& dir, const std::string& script, const std::string& errFile,
            const std::string& outFile = "") {
  return test::Spawn(kRunner, {"--skip-intro", "--dir", dir.str(), "--script", script}, outFile,
                     errFile);
}

// Waits until the file has a line starting with `start` (at most 30 s): the runner
// says so once its script has come that far.
bool WaitForLine(const std::string& file, const std::string& start) {
  using Clock = std::chrono::steady_clock;
  for (const auto giveUp = Clock::now() + std::chrono::seconds(30); Clock::now() < giveUp;) {
    std::istringstream lines(test::ReadTextFile(file));
    for (std::string line; std::getline(lines, line);) {
      if (line.starts_with(start)) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));  // a poll, not a wait
  }
  return false;
}

TEST(RunnerSignals, EveryQuitSignalSavesTheTopTenAndExits0) {
  test::TempDir scripts;
  const std::string script = scripts.str() + "/long.txt";
  {
    // A second into the menu loop it says so; then long enough to outlast the signal
    // however fast idle waits run (3 years of machine time).
    std::ofstream out(script);
    out << "wait 1000\npixel 0 0\n";
    for (int i = 0; i < 1000; ++i) out << "wait 100000000\n";
  }
  for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(strsignal(signal));
    test::TempDir dir;
    const std::string err = scripts.str() + "/err.txt", out = scripts.str() + "/out.txt";
    fs::remove(out);  // the last run's line is no sign of this one's
    const pid_t pid = Start(dir, script, err, out);
    const bool ready = WaitForLine(out, "pixel 0 0 ");
    kill(pid, signal);
    ASSERT_TRUE(ready) << "the runner never reached the menu loop";
    EXPECT_EQ(test::WaitExit(pid), 0) << test::ReadTextFile(err);
    EXPECT_EQ(dir.Read("KROX.TOP").size(), 230u);
    EXPECT_EQ(test::ReadTextFile(err), "");
  }
}

// A few runs here; bench/startup_quit.sh runs hundreds for the figures.
TEST(RunnerSignals, AQuitSignalWhileFmIsSetUpLeavesTheTopTenAsItWas) {
  test::TempDir scripts, dir;
  const std::string script = scripts.str() + "/long.txt", err = scripts.str() + "/err.txt";
  std::ofstream(script) << "wait 100000000\n";
  dir.Write("KROX.CFG", test::ConfigBytes("KROX.TOP", "KROX.XRL", "", 0, 1));
  const std::vector<uint8_t> old = test::TopFileBytes("Old", 90);
  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<int> moment(10, 30);
  for (int run = 0; run < 20; ++run) {
    dir.Write("KROX.TOP", old);
    const pid_t pid = Start(dir, script, err);
    // Not a wait for readiness: the moment is the point, somewhere in the FM set-up.
    std::this_thread::sleep_for(std::chrono::milliseconds(moment(random)));
    kill(pid, SIGTERM);
    // A signal before the runner has taken its signals (a slow start, as under a
    // sanitizer) kills it: nothing ran then, and the table stays as well.
    const int code = test::WaitExit(pid);
    ASSERT_TRUE(code == 0 || code == 128 + SIGTERM) << "run " << run << ": exit " << code;
    ASSERT_EQ(test::ReadTextFile(err), "") << "run " << run;
    // Unread, the table is left alone; read, it is written back as it was.
    ASSERT_EQ(dir.Read("KROX.TOP"), old) << "run " << run;
  }
}

}  // namespace
}  // namespace krox
