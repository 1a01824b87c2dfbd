// The runner killed (kill -9) at random moments around the save of the top ten, and
// run under a file size limit: KROX.TOP is always the old table or the new one,
// whole, 230 bytes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "TestGame.h"

namespace krox {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const std::string kRunner = std::string(KROX_BINARY_DIR) + "/krox-headless";
// Quits at once: Alt-X saves and quits, or opens the quit dialog that Enter confirms.
const std::string kQuitScript = "wait 0\nkey Alt-X\nkey Enter\n";

// The old table: ten names with bytes behind them that the program does not keep,
// so that the table it writes back differs from the file it read.
std::vector<uint8_t> OldTable() {
  std::vector<uint8_t> bytes(230, 0x55);
  for (int k = 0; k < 10; ++k) bytes[23 * k] = 3;
  return bytes;
}

// The runner on `dir` with the quit script; `fileLimit` bytes at most per file
// (RLIMIT_FSIZE), or none. Returns the child's pid.
pid_t StartRunner(const test::TempDir& scripts, const test::TempDir& dir, rlim_t fileLimit) {
  const std::string script = scripts.str() + "/quit.txt";
  const pid_t pid = fork();
  if (pid == 0) {
    if (fileLimit != RLIM_INFINITY) {
      const rlimit limit{fileLimit, fileLimit};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (freopen("/dev/null", "w", stdout) == nullptr || freopen("/dev/null", "w", stderr) == nullptr) {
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

class KillSave : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ofstream(scripts_.path() / "quit.txt") << kQuitScript;
    // Whole runs: the new table, and when (after the start) the save lands, as the
    // median of five runs.
    std::vector<std::chrono::microseconds> landed;
    for (int run = 0; run < 5; ++run) {
      dir_.Write("KROX.TOP", OldTable());
      const auto start = Clock::now();
      const pid_t pid = StartRunner(scripts_, dir_, RLIM_INFINITY);
      while (dir_.Read("KROX.TOP") == OldTable() &&
             Clock::now() - start < std::chrono::seconds(5)) {
      }
      landed.push_back(std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start));
      ASSERT_EQ(Wait(pid), 0);
    }
    std::sort(landed.begin(), landed.end());
    saveAt_ = landed[2];
    newTable_ = dir_.Read("KROX.TOP");
    ASSERT_EQ(newTable_.size(), 230u);
    ASSERT_NE(newTable_, OldTable());
  }

  test::TempDir scripts_, dir_;
  std::vector<uint8_t> newTable_;
  std::chrono::microseconds saveAt_{};
};

TEST_F(KillSave, AKillAtAnyMomentLeavesTheOldOrTheNewTableWhole) {
  std::mt19937 random(std::random_device{}());
  // Moments from well before the save lands to after it.
  std::uniform_int_distribution<int64_t> moment(saveAt_.count() / 2,
                                                saveAt_.count() * 12 / 10 + 1000);
  constexpr int kRuns = 200;
  int oldSeen = 0, newSeen = 0, killedInTime = 0, inTheSave = 0;
  for (int run = 0; run < kRuns; ++run) {
    dir_.Write("KROX.TOP", OldTable());
    const auto start = Clock::now();
    const pid_t pid = StartRunner(scripts_, dir_, RLIM_INFINITY);
    const auto at = start + std::chrono::microseconds(moment(random));
    while (Clock::now() < at) {
    }
    kill(pid, SIGKILL);
    killedInTime += Wait(pid) == 128 + SIGKILL;
    const auto table = dir_.Read("KROX.TOP");
    ASSERT_TRUE(table == OldTable() || table == newTable_) << "run " << run << ": " << table.size()
                                                           << " bytes";
    (table == OldTable() ? oldSeen : newSeen)++;
    // A kill while the new table was being written leaves its temporary (unseen by
    // DOS); they are counted to show that kills landed there, and removed.
    for (const auto& item : fs::directory_iterator(dir_.path())) {
      if (item.path().filename().string().front() == '.') {
        ++inTheSave;
        fs::remove(item.path());
      }
    }
  }
  std::printf(
      "save at %lld us; %d kills (%d before the end, %d inside the save): %d old tables, "
      "%d new ones\n",
      static_cast<long long>(saveAt_.count()), kRuns, killedInTime, inTheSave, oldSeen, newSeen);
  // The kills bracketed the save, or the test showed nothing.
  EXPECT_GT(oldSeen, 0);
  EXPECT_GT(newSeen, 0);
}

TEST_F(KillSave, AFileSizeLimitFailsTheSaveAndKeepsTheOldTable) {
  const struct {
    rlim_t limit;
    bool saved;
  } cases[] = {{0, false}, {1, false}, {23, false}, {100, false}, {229, false}, {230, true},
               {4096, true}};
  for (const auto& c : cases) {
    dir_.Write("KROX.TOP", OldTable());
    const int code = Wait(StartRunner(scripts_, dir_, c.limit));
    EXPECT_EQ(code, c.saved ? 0 : 101) << c.limit;
    EXPECT_EQ(dir_.Read("KROX.TOP"), c.saved ? newTable_ : OldTable()) << c.limit;
    size_t entries = 0;
    for (const auto& item : fs::directory_iterator(dir_.path())) entries += item.exists();
    EXPECT_EQ(entries, 1u) << c.limit;  // the temporary went
  }
}

}  // namespace
}  // namespace krox
