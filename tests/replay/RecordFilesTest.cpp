// SPDX-License-Identifier: GPL-2.0-or-later
// The record's files: a score file another program rewrote while the run went on is
// recorded as the run read it, and the replay, on a scratch copy, puts it in place
// at that read and ends with the same merged table, display and digests.
#include <gtest/gtest.h>

#include <memory>

#include "TestGame.h"
#include "host/replay/RunRecorder.h"
#include "host/replay/RunReplay.h"

namespace krox {
namespace {

using namespace replay;

// Ten records of the score file: "Cid" with 50 points, then nine nobodies.
std::vector<uint8_t> OtherTable() {
  std::vector<uint8_t> bytes;
  for (int k = 0; k < 10; ++k) {
    const std::string name = k == 0 ? "Cid" : "Zed";
    const int score = k == 0 ? 50 : 1;
    std::vector<uint8_t> record(23, 0);
    record[0] = static_cast<uint8_t>(name.size());
    std::copy(name.begin(), name.end(), record.begin() + 1);
    record[21] = static_cast<uint8_t>(score);
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  return bytes;
}

// Two jumps, the level's time run out, "Ann" entered, the program's own quit.
void PlayAndQuit(test::Game& game, const test::TempDir& dir) {
  game.Run(1000);
  game.Key("g");
  game.Run(2500);
  game.Key("KP6");
  game.Run(300);
  game.Key("KP3");
  game.Run(82000);
  game.Key("Space");
  game.Run(500);
  for (const char* c : {"A", "n", "n", "Enter"}) game.Key(c);
  game.Run(500);
  dir.Write("KROX.TOP", OtherTable());  // another program's save, meanwhile
  game.Quit();
  game.Run(3000);
}

TEST(RecordFiles, AFileChangedDuringTheRunIsRecordedAsReadAndReplayedExactly) {
  std::unique_ptr<RunRecorder> recorder;
  HeadlessOptions options = test::TestOptions();
  options.prepare = [&](Machine& m) { recorder = std::make_unique<RunRecorder>(m, ""); };
  test::Game game(options);
  PlayAndQuit(game, game.dir());
  ASSERT_EQ(game.engine().state(), LockStep::State::Exited);
  recorder->Finish(game.engine().exitCode());
  const RunRecord& record = recorder->record();
  const auto merged = game.dir().Read("KROX.TOP");
  ASSERT_EQ(merged.size(), 230u);
  EXPECT_EQ(std::string(merged.begin() + 1, merged.begin() + 4), "Cid");

  bool otherRead = false;
  for (const RecordedRead& read : record.reads) {
    otherRead |= read.path == "C:\\KROX.TOP" && read.content == OtherTable();
  }
  EXPECT_TRUE(otherRead) << "the other program's table is not in the record";

  test::TempDir scratch;
  std::string error;
  auto replay = RunReplay::Prepare(record, scratch.str(), "", &error);
  ASSERT_TRUE(replay) << error;
  std::unique_ptr<RunRecorder> again;
  HeadlessOptions replayed = test::TestOptions();
  replayed.dir = scratch.str();
  replayed.prepare = [&](Machine& m) {
    again = std::make_unique<RunRecorder>(m, "", &record.listing);
    again->before = &*replay;
    replay->Start(m);
  };
  LockStep engine(replayed);
  engine.RunUntil(record.final->endUs + 1);
  ASSERT_EQ(engine.state(), LockStep::State::Exited);
  again->Finish(engine.exitCode());
  EXPECT_EQ(replay->Compare(engine.machine(), *again->record().final), std::nullopt);
  EXPECT_EQ(scratch.Read("KROX.TOP"), merged);
}

}  // namespace
}  // namespace krox
