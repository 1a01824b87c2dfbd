// SPDX-License-Identifier: GPL-2.0-or-later
// The replays folder keeps the last 20 runs and every run that entered the top ten,
// lists them newest first, and reports a folder it cannot write to.
#include <gtest/gtest.h>

#include "TestGame.h"
#include "host/desktop/ReplaysFolder.h"

namespace krox::desktop {
namespace {

GameNotes OneGame(int level, int score, bool topTen) {
  GameNotes notes;
  GameNote game;
  game.firstLevel = 1;
  game.lastLevel = static_cast<uint8_t>(level);
  game.score = static_cast<uint16_t>(score);
  game.ended = true;
  game.nameAsked = topTen;
  notes.games.push_back(game);
  return notes;
}

TEST(ReplaysFolder, KeepsTheLastTwentyAndEveryTopTenRun) {
  test::TempDir dir;
  const std::string folder = dir.str() + "/krox/replays";
  const replay::RunRecord record;
  std::string error;
  for (int run = 0; run < 30; ++run) {
    ASSERT_TRUE(KeepRun(folder, record, OneGame(run % 9 + 1, run * 10, run % 6 == 0), error))
        << error;
  }
  const auto kept = ListReplays(folder);
  int top = 0, plain = 0;
  for (const KeptReplay& r : kept) (r.topTen ? top : plain)++;
  EXPECT_EQ(top, 5);
  EXPECT_EQ(plain, 20);
  EXPECT_NE(ReplaysListing(folder).find("top ten"), std::string::npos);
}

TEST(ReplaysFolder, NamesARunByDateLevelAndScore) {
  std::tm t{};
  t.tm_year = 127;
  t.tm_mon = 0;
  t.tm_mday = 4;
  t.tm_hour = 8;
  t.tm_min = 35;
  t.tm_sec = 20;
  EXPECT_EQ(KeptName({}, OneGame(3, 245, true), t),
            "krox-20270104-083520-level03-score00245-top.kxr");
  EXPECT_EQ(KeptName({}, OneGame(1, 0, false), t), "krox-20270104-083520-level01-score00000.kxr");
}

TEST(ReplaysFolder, AFolderThatCannotBeWrittenIsAnErrorNotACrash) {
  test::TempDir dir;
  dir.Write("replays", {1, 2, 3});  // a file where the folder should be
  std::string error;
  EXPECT_FALSE(KeepRun(dir.str() + "/replays", {}, OneGame(1, 5, false), error));
  EXPECT_NE(error.find("replays"), std::string::npos) << error;
}

}  // namespace
}  // namespace krox::desktop
