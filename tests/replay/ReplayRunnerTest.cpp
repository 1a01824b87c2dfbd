// SPDX-License-Identifier: GPL-2.0-or-later
// Replays through the real runner: a recorded scripted run plays back to the same
// pictures, files and exit; --verify names the moment where a run with one input
// moved by a millisecond first differs; a replay that cannot be played is refused
// with exit 65 and a message naming the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "TestGame.h"
#include "host/replay/ReplayFile.h"

namespace krox {
namespace {

namespace fs = std::filesystem;

const std::string kRunner = std::string(KROX_BINARY_DIR) + "/krox-headless";

struct Outcome {
  int code;
  std::string out, err;
};

Outcome Runner(const test::TempDir& work, const std::vector<std::string>& args) {
  const std::string out = work.str() + "/out", err = work.str() + "/err";
  const int code = test::WaitExit(test::Spawn(kRunner, args, out, err));
  return {code, test::ReadTextFile(out), test::ReadTextFile(err)};
}

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A play folder with the shipped files, as the desktop seeds one.
void SeedShipped(const fs::path& dir) {
  fs::create_directories(dir);
  for (const auto& file : fs::directory_iterator(fs::path(KROX_BINARY_DIR) / "data")) {
    fs::copy_file(file.path(), dir / file.path().filename());
  }
}

// A game with jumps and a click until the figure falls, its result entered under a name, a shot of
// the top ten, and the program's own quit (which saves the top ten): a run that reads the pictures,
// the level set and the score file and writes the score file.
constexpr const char* kScript =
    "wait 6000\nkey g\nwait 2500\nkey KP6\nwait 300\nkey KP3\nwait 300\nkey KP2\n"
    "wait 1200\nclick 200 200\nwait 3000\nkey Space\nwait 500\ntype Anna\nkey Enter\nwait 500\n"
    "shot SHOT\n"
    "key Alt-X\nkey Enter\nwait 2000\n";

class ReplayRunner : public ::testing::Test {
 protected:
  void SetUp() override {
    SeedShipped(work_.path() / "play");
    std::string script = kScript;
    script.replace(script.find("SHOT"), 4, work_.str() + "/recorded.png");
    WriteText(work_.str() + "/script", script);
    const Outcome run = Runner(work_, {"--dir", work_.str() + "/play", "--record", replayPath(),
                                       "--script", work_.str() + "/script"});
    ASSERT_EQ(run.code, 0) << run.err;
    ASSERT_NE(run.out.find("exit 0"), std::string::npos) << run.out;
  }
  std::string replayPath() const { return work_.str() + "/run.kxr"; }
  test::TempDir work_;
};

TEST_F(ReplayRunner, PlaysBackToTheSamePicturesFilesAndGames) {
  // The shot at the same machine time shows the same picture.
  const std::string shotAt = "wait 15350\nshot " + work_.str() + "/replayed.png\n";
  WriteText(work_.str() + "/shots", shotAt);
  const auto before = ReadBytes(work_.str() + "/play/KROX.TOP");
  const Outcome run =
      Runner(work_, {"--replay", replayPath(), "--verify", "--script", work_.str() + "/shots"});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.out.find("game 1: level"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("name \"Anna\""), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("verified"), std::string::npos) << run.out;
  EXPECT_FALSE(ReadBytes(work_.str() + "/recorded.png").empty());
  EXPECT_EQ(ReadBytes(work_.str() + "/recorded.png"), ReadBytes(work_.str() + "/replayed.png"));
  // The player's folder is left as it was: the replay wrote its scratch copy.
  EXPECT_EQ(ReadBytes(work_.str() + "/play/KROX.TOP"), before);
  EXPECT_FALSE(before.empty());
}

TEST_F(ReplayRunner, VerifyNamesTheMomentOfAnInputMovedByOneMillisecond) {
  std::string error;
  auto record = replay::ReadReplayFile(replayPath(), &error);
  ASSERT_TRUE(record) << error;
  // The key that starts the game, in the menu loop whose stars draw on the
  // random generator all the time.
  auto& events = record->events;
  size_t moved = events.size();
  int keys = 0;
  for (size_t i = 0; i + 1 < events.size(); ++i) {
    if (events[i].type == RunEvent::Type::Input && events[i].input.kind == InputEvent::Kind::Key &&
        ++keys == 1 && events[i + 1].us > events[i].us + 2000) {
      moved = i;
      break;
    }
  }
  ASSERT_LT(moved, events.size());
  events[moved].us += 1000;
  ASSERT_TRUE(replay::WriteReplayFile(work_.str() + "/moved.kxr", *record, &error)) << error;
  const Outcome run = Runner(work_, {"--replay", work_.str() + "/moved.kxr", "--verify"});
  EXPECT_EQ(run.code, 1) << run.out << run.err;
  EXPECT_NE(run.err.find("first differs at event " + std::to_string(moved + 1)), std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find(replay::Seconds(events[moved].us)), std::string::npos) << run.err;
}

TEST_F(ReplayRunner, AReplayIsWrittenPastPlantedLinksNeverThroughThem) {
  std::string error;
  const auto record = replay::ReadReplayFile(replayPath(), &error);
  ASSERT_TRUE(record) << error;
  const std::string victim = work_.str() + "/victim", kept = work_.str() + "/kept.kxr";
  WriteText(victim, "the player's file");
  // At the replay's name and at the temporary name an earlier build used.
  fs::create_symlink(victim, kept);
  fs::create_symlink(victim, kept + ".part");
  ASSERT_TRUE(replay::WriteReplayFile(kept, *record, &error)) << error;
  EXPECT_EQ(test::ReadTextFile(victim), "the player's file");
  EXPECT_FALSE(fs::is_symlink(kept));
  const auto again = replay::ReadReplayFile(kept, &error);
  ASSERT_TRUE(again) << error;
  EXPECT_EQ(again->events.size(), record->events.size());
}

TEST_F(ReplayRunner, RefusesAReplayOfAnotherLevelSetNamingTheFile) {
  const fs::path other = work_.path() / "other";
  SeedShipped(other);
  {
    std::fstream level((other / "KROX.XRL").string(),
                       std::ios::in | std::ios::out | std::ios::binary);
    level.seekp(5);
    level.put('\x55');
  }
  const Outcome run = Runner(work_, {"--replay", replayPath(), "--data", other.string()});
  EXPECT_EQ(run.code, 65);
  EXPECT_NE(run.err.find("KROX.XRL"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(replayPath()), std::string::npos) << run.err;
}

TEST_F(ReplayRunner, RefusesBrokenFilesWithExit65) {
  const auto good = ReadBytes(replayPath());
  auto withVersion = good;
  withVersion[8] = replay::kReplayVersion + 1;
  auto cut = good;
  cut.resize(good.size() - 7);
  auto flipped = good;
  flipped[good.size() / 2] ^= 0x5A;
  auto oversized = good;
  oversized[15] = 0x7F;  // says its record is 2 GiB
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* says;
  } cases[] = {
      {"empty", {}, "malformed"},
      {"text", {'h', 'e', 'l', 'l', 'o'}, "malformed"},
      {"header cut", std::vector<uint8_t>(good.begin(), good.begin() + 12), "truncated"},
      {"later version", withVersion, "later Krox"},
      {"cut", cut, "truncated"},
      {"damaged", flipped, "malformed"},
      {"oversized", oversized, "oversized"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = work_.str() + "/bad.kxr";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<long>(c.bytes.size()));
    const Outcome run = Runner(work_, {"--replay", path, "--verify"});
    EXPECT_EQ(run.code, 65);
    EXPECT_NE(run.err.find(path), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
  }
}

}  // namespace
}  // namespace krox
