// SPDX-License-Identifier: GPL-2.0-or-later
// Two programs on one score file: each save re-reads the file and puts this run's
// new results into what another program wrote meanwhile, under the folder's lock;
// switching score files saves the table it replaces.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "TestGame.h"
#include "commands/CommandTestSupport.h"

namespace krox {
namespace {

namespace fs = std::filesystem;
using test::Game;
using Table = std::vector<std::pair<std::string, int>>;

// The entries of a score file, or of as many whole records as it holds.
Table Entries(const std::vector<uint8_t>& bytes) {
  Table table;
  for (size_t at = 0; at + 23 <= bytes.size(); at += 23) {
    const size_t n = std::min<size_t>(bytes[at], 20);
    table.emplace_back(std::string(bytes.begin() + at + 1, bytes.begin() + at + 1 + n),
                       bytes[at + 21] | bytes[at + 22] << 8);
  }
  return table;
}

std::vector<uint8_t> Bytes(const Table& table) {
  std::vector<uint8_t> bytes;
  for (const auto& [name, score] : table) {
    const auto s = test::String20(name);
    bytes.insert(bytes.end(), s.begin(), s.end());
    bytes.push_back(static_cast<uint8_t>(score & 0xFF));
    bytes.push_back(static_cast<uint8_t>(score >> 8));
  }
  return bytes;
}

// The default table with `entries` put in at their ranks (0-based).
Table DefaultWith(const std::vector<std::pair<size_t, std::pair<std::string, int>>>& entries) {
  Table table;
  for (int k = 1; k <= 10; ++k) table.emplace_back("Nobody", 11 - k);
  for (const auto& [rank, entry] : entries) table.insert(table.begin() + rank, entry);
  table.resize(10);
  return table;
}

// One game on the default board: `jumps` jumps to the right, then back onto the
// cell just left (5 points each, the fall included), and the name typed.
void PlayAndName(Game& game, int jumps, const std::string& name) {
  game.Key("g");
  game.Run(100);
  game.Key("KP6", jumps);
  game.Key("KP4");
  game.Run(2500);  // the game-over sound and "Game Over"
  game.Key("G");   // ends the message
  game.Run(300);
  for (const char c : name) game.Key(std::string(1, c));
  game.Key("Enter");
}

Game SecondOn(const Game& first) {
  HeadlessOptions o = test::TestOptions();
  o.dir = first.dir().str();
  return Game(o);
}

enum class QuitBy { Dialog, Host };

void QuitAndWait(Game& game, QuitBy how) {
  if (how == QuitBy::Dialog) {
    game.Quit();
  } else {
    game.engine().RequestHostQuit();
  }
  game.Run(1000);
  EXPECT_EQ(game.engine().exitCode(), std::optional<int>(0));
}

TEST(TwoInstances, BothResultsAreKeptWhicheverQuitsFirst) {
  const Table expected = DefaultWith({{0, {"Ann", 15}}, {2, {"Bob", 10}}});
  for (const bool annFirst : {true, false}) {
    for (const QuitBy how : {QuitBy::Dialog, QuitBy::Host}) {
      SCOPED_TRACE(std::string(annFirst ? "Ann" : "Bob") + " quits first, by the " +
                   (how == QuitBy::Dialog ? "dialog" : "host"));
      Game ann;
      Game bob = SecondOn(ann);
      ann.Run(500);
      bob.Run(500);  // both read the table: no file yet, the default one
      PlayAndName(ann, 2, "Ann");
      PlayAndName(bob, 1, "Bob");
      QuitAndWait(annFirst ? ann : bob, how);
      QuitAndWait(annFirst ? bob : ann, how);
      EXPECT_EQ(Entries(ann.dir().Read("KROX.TOP")), expected);
    }
  }
}

TEST(TwoInstances, AHostSaveTakesTheOthersResultsIntoTheTableAndSavesNoResultTwice) {
  Game ann;
  Game bob = SecondOn(ann);
  ann.Run(500);
  bob.Run(500);
  PlayAndName(ann, 2, "Ann");
  PlayAndName(bob, 1, "Bob");
  QuitAndWait(bob, QuitBy::Host);
  // Ann's save while she plays on (a browser page hidden), then her quit: her result
  // and Bob's stand once each.
  ann.machine().hostSave();
  ann.Run(200);
  QuitAndWait(ann, QuitBy::Dialog);
  EXPECT_EQ(Entries(ann.dir().Read("KROX.TOP")), DefaultWith({{0, {"Ann", 15}}, {2, {"Bob", 10}}}));
}

TEST(TwoInstances, AFileThatCannotBeReadBackIsLeftAloneAndTheSaveFails) {
  Game ann;
  ann.Run(500);
  PlayAndName(ann, 2, "Ann");
  const std::vector<uint8_t> broken(100, 1);  // less than ten records
  ann.dir().Write("KROX.TOP", broken);
  ann.engine().RequestHostQuit();
  ann.Run(1000);
  EXPECT_EQ(ann.engine().exitCode(), std::optional<int>(io::kDiskReadError));
  EXPECT_EQ(ann.dir().Read("KROX.TOP"), broken);
  ASSERT_EQ(ann.machine().hostErrorLines().size(), 1u);
  EXPECT_NE(ann.machine().hostErrorLines()[0].find("Disk read error"), std::string::npos);
}

// Whether a thread of this process other than the caller sleeps (clock_nanosleep): in
// a lock-step game the only sleep is a save's pause between two tries of the lock.
bool AnotherThreadSleeps() {
  const std::string self = std::to_string(gettid());
  for (const auto& task : fs::directory_iterator("/proc/self/task")) {
    if (task.path().filename() == self) continue;
    std::ifstream syscall(task.path() / "syscall");
    long number = -1;
    if (syscall >> number && number == SYS_clock_nanosleep) return true;
  }
  return false;
}

// A save waits while another program holds the folder's lock, and then merges with
// what that program wrote: without the lock it would read the file too early and
// write over the other's result.
TEST(TwoInstances, ASaveWaitsForTheFoldersLockAndMergesWhatTheHolderWrote) {
  Game ann;
  ann.Run(500);
  PlayAndName(ann, 2, "Ann");
  const int folder = open(ann.dir().str().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(folder, 0);
  ASSERT_EQ(flock(folder, LOCK_EX), 0);
  const Table cid = DefaultWith({{0, {"Cid", 20}}});
  std::atomic<bool> sawTheWait{false};
  std::thread holder([&] {
    // Once the save waits for the lock, the holder writes its table and lets go.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    while (!AnotherThreadSleeps() && std::chrono::steady_clock::now() < giveUp)
      std::this_thread::yield();
    sawTheWait = AnotherThreadSleeps();
    ann.dir().Write("KROX.TOP", Bytes(cid));
    flock(folder, LOCK_UN);
  });
  ann.engine().RequestHostQuit();
  ann.Run(1000);
  holder.join();
  close(folder);
  EXPECT_TRUE(sawTheWait) << "the save never waited for the lock";
  EXPECT_EQ(ann.engine().exitCode(), std::optional<int>(0));
  EXPECT_EQ(Entries(ann.dir().Read("KROX.TOP")), DefaultWith({{0, {"Cid", 20}}, {1, {"Ann", 15}}}));
}

TEST(SwitchingScoreFiles, TheTableReplacedIsSavedFirst) {
  const Table next = DefaultWith({{0, {"Next", 50}}});
  const struct {
    const char* what;
    std::string typed;  // the new score file
    Table itsTable;     // what quitting then writes there
  } cases[] = {
      {"Scoredatei neu", "FRESH.TOP", DefaultWith({})},
      {"Scoredatei oeffnen", "NEXT.TOP", next},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Game game;
    game.dir().Write("NEXT.TOP", Bytes(next));
    game.Run(500);
    PlayAndName(game, 2, "Ann");
    if (c.typed == "FRESH.TOP") {
      test::NewScoreItem(game);
    } else {
      test::ChooseItem(game, "Alt-D", 2);
      game.Key("Alt-N");
      game.Key("Backspace", 5);  // "*.TOP" away
    }
    for (const char ch : c.typed) game.Key(std::string(1, ch));
    game.Key("Enter");
    game.Run(300);
    EXPECT_EQ(Entries(game.dir().Read("KROX.TOP")), DefaultWith({{0, {"Ann", 15}}}));
    // Quitting now writes the other file, without Ann's result in it.
    game.Quit();
    game.Run(500);
    EXPECT_EQ(game.engine().exitCode(), std::optional<int>(0));
    EXPECT_EQ(Entries(game.dir().Read(c.typed)), c.itsTable);
  }
}

TEST(SwitchingScoreFiles, AFailedSaveAsksRetryOrAbortAndRetryKeepsTheResult) {
  Game game;
  game.Run(500);
  PlayAndName(game, 2, "Ann");
  // A folder in the file's place: the save before the switch cannot create it.
  fs::create_directory(game.dir().path() / "KROX.TOP");
  test::NewScoreItem(game);
  for (const char c : std::string("FRESH.TOP")) game.Key(std::string(1, c));
  game.Key("Enter");
  game.Run(300);
  EXPECT_TRUE(test::TextShows(game, 220, 158, "Error #5"));  // access denied
  fs::remove(game.dir().path() / "KROX.TOP");
  game.Key("Enter");  // Retry
  game.Run(300);
  EXPECT_EQ(Entries(game.dir().Read("KROX.TOP")), DefaultWith({{0, {"Ann", 15}}}));
}

}  // namespace
}  // namespace krox
