// SPDX-License-Identifier: GPL-2.0-or-later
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
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "TestGame.h"

namespace krox {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const std::string kRunner = std::string(KROX_BINARY_DIR) + "/krox-headless";
// Quits at once: Alt-X asks, and Enter confirms, which saves the top ten; a failed
// save asks Retry or Abort, and "a" aborts.
const std::string kQuitScript = "wait 0\nkey Alt-X\nkey Enter\nwait 300\nkey a\n";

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
    if (freopen("/dev/null", "w", stdout) == nullptr ||
        freopen("/dev/null", "w", stderr) == nullptr) {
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

// The seed of the kill moments: KROX_TEST_SEED repeats a run's moments.
unsigned KillSeed() {
  if (const char* seed = std::getenv("KROX_TEST_SEED"))
    return static_cast<unsigned>(std::strtoul(seed, nullptr, 10));
  return std::random_device{}();
}

TEST_F(KillSave, AKillAtAnyMomentLeavesTheOldOrTheNewTableWhole) {
  const unsigned seed = KillSeed();
  std::printf("kill moments from seed %u (KROX_TEST_SEED=%u repeats them)\n", seed, seed);
  std::fflush(stdout);  // or every forked runner writes it again
  SCOPED_TRACE(::testing::Message() << "KROX_TEST_SEED=" << seed);
  std::mt19937 random(seed);
  // Each kill lands at a random moment around where the save is expected; the
  // expectation follows what the kills find (later after an old table, earlier after
  // a new one), so that the kills keep bracketing the save however fast the machine
  // runs the program just now.
  std::uniform_real_distribution<double> around(0.5, 1.5);
  double expectedUs = static_cast<double>(saveAt_.count());
  constexpr int kRuns = 200;
  int oldSeen = 0, newSeen = 0, killedInTime = 0, inTheSave = 0;
  for (int run = 0; run < kRuns; ++run) {
    dir_.Write("KROX.TOP", OldTable());
    const auto start = Clock::now();
    const pid_t pid = StartRunner(scripts_, dir_, RLIM_INFINITY);
    const auto at =
        start + std::chrono::microseconds(static_cast<int64_t>(expectedUs * around(random)));
    while (Clock::now() < at) {
    }
    kill(pid, SIGKILL);
    killedInTime += Wait(pid) == 128 + SIGKILL;
    const auto table = dir_.Read("KROX.TOP");
    ASSERT_TRUE(table == OldTable() || table == newTable_)
        << "run " << run << ": " << table.size() << " bytes";
    const bool old = table == OldTable();
    (old ? oldSeen : newSeen)++;
    expectedUs *= old ? 1.05 : 0.95;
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
      "save at %lld us at first, %.0f us at the end; %d kills (%d before the end, %d inside "
      "the save): %d old tables, %d new ones\n",
      static_cast<long long>(saveAt_.count()), expectedUs, kRuns, killedInTime, inTheSave, oldSeen,
      newSeen);
  // The kills bracketed the save, or the test showed nothing.
  EXPECT_GT(oldSeen, 0);
  EXPECT_GT(newSeen, 0);
}

TEST_F(KillSave, AFileSizeLimitFailsTheSaveAndKeepsTheOldTable) {
  if (test::kThreadSanitizer) GTEST_SKIP() << "the thread sanitizer ends the runner at SIGXFSZ";
  const struct {
    rlim_t limit;
    bool saved;
  } cases[] = {{0, false},   {1, false},  {23, false}, {100, false},
               {229, false}, {230, true}, {4096, true}};
  for (const auto& c : cases) {
    dir_.Write("KROX.TOP", OldTable());
    const int code = Wait(StartRunner(scripts_, dir_, c.limit));
    EXPECT_EQ(code, 0) << c.limit;  // saved, or aborted after the error dialog
    EXPECT_EQ(dir_.Read("KROX.TOP"), c.saved ? newTable_ : OldTable()) << c.limit;
    size_t entries = 0;
    for (const auto& item : fs::directory_iterator(dir_.path())) entries += item.exists();
    EXPECT_EQ(entries, 1u) << c.limit;  // the temporary went
  }
}

}  // namespace
}  // namespace krox
