// The runner and the signals that end a program from outside: SIGTERM, SIGINT,
// SIGHUP (the terminal closed) and SIGQUIT all save the top ten and exit 0; a quit
// signal moments after the start, while a configuration with FM sound is set up,
// leaves the score file as it was and ends quietly.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "TestGame.h"
#include "commands/CommandTestSupport.h"

namespace krox {
namespace {

namespace fs = std::filesystem;

const std::string kRunner = std::string(KROX_BINARY_DIR) + "/krox-headless";

pid_t Start(const test::TempDir& dir, const std::string& script, const std::string& errFile) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (freopen("/dev/null", "w", stdout) == nullptr || freopen(errFile.c_str(), "w", stderr) == nullptr) {
      _exit(126);
    }
    execl(kRunner.c_str(), kRunner.c_str(), "--skip-intro", "--dir", dir.str().c_str(), "--script",
          script.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

int Wait(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(RunnerSignals, EveryQuitSignalSavesTheTopTenAndExits0) {
  test::TempDir scripts;
  const std::string script = scripts.str() + "/long.txt";
  std::ofstream(script) << "wait 100000000\n";
  for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(strsignal(signal));
    test::TempDir dir;
    const std::string err = scripts.str() + "/err.txt";
    const pid_t pid = Start(dir, script, err);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    kill(pid, signal);
    EXPECT_EQ(Wait(pid), 0) << ReadText(err);
    EXPECT_EQ(dir.Read("KROX.TOP").size(), 230u);
    EXPECT_EQ(ReadText(err), "");
  }
}

// A few runs here; bench/startup_quit.sh runs hundreds for the figures.
TEST(RunnerSignals, AQuitSignalWhileFmIsSetUpLeavesTheTopTenAsItWas) {
  test::TempDir scripts, dir;
  const std::string script = scripts.str() + "/long.txt", err = scripts.str() + "/err.txt";
  std::ofstream(script) << "wait 100000000\n";
  dir.Write("KROX.CFG", test::ConfigBytes("KROX.TOP", "KROX.XRL", "", 0, 1));
  std::vector<uint8_t> old(230, 0);
  for (int k = 0; k < 10; ++k) {
    old[23 * k] = 3;
    std::fill_n(old.begin() + 23 * k + 1, 3, 'O');
    old[23 * k + 21] = static_cast<uint8_t>(90 - k);
  }
  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<int> moment(10, 30);
  for (int run = 0; run < 20; ++run) {
    dir.Write("KROX.TOP", old);
    const pid_t pid = Start(dir, script, err);
    std::this_thread::sleep_for(std::chrono::milliseconds(moment(random)));
    kill(pid, SIGTERM);
    ASSERT_EQ(Wait(pid), 0) << "run " << run << ": " << ReadText(err);
    ASSERT_EQ(ReadText(err), "") << "run " << run;
    // Unread, the table is left alone; read, it is written back as it was.
    ASSERT_EQ(dir.Read("KROX.TOP"), old) << "run " << run;
  }
}

}  // namespace
}  // namespace krox
