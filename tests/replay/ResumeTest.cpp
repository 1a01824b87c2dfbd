// SPDX-License-Identifier: GPL-2.0-or-later
// Resuming a run the host ended: the kept record catches up on a scratch copy and
// goes live on the player's folder, where the host's quit saved the results so far.
// Every result is in the top ten once, those of another instance in the same folder
// as well; the player's own quit keeps nothing to resume.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "TestGame.h"
#include "host/desktop/Resume.h"

namespace krox {
namespace {

using namespace replay;

// How often `name` stands in the score file.
int Entries(const std::vector<uint8_t>& file, const std::string& name) {
  int n = 0;
  for (size_t at = 0; at + 23 <= file.size(); at += 23) {
    n += std::string(file.begin() + at + 1, file.begin() + at + 1 + file[at]) == name;
  }
  return n;
}

// A game of 10 points whose time runs out, its result entered under `name`.
void PlayToTheEnd(test::Game& game, const std::string& name) {
  game.Key("g");
  game.Run(2500);
  game.Key("KP6");
  game.Run(300);
  game.Key("KP3");
  game.Run(82000);
  game.Key("Space");
  game.Run(500);
  for (const char c : name) game.Key(std::string(1, c));
  game.Key("Enter");
  game.Run(500);
}

// A run in `dir`, recorded; `play` plays it.
struct RecordedRun {
  explicit RecordedRun(const std::string& dir) {
    options.dir = dir;
    options.prepare = [this](Machine& m) { recorder = std::make_unique<RunRecorder>(m, ""); };
  }
  std::unique_ptr<RunRecorder> recorder;
  HeadlessOptions options = test::TestOptions();
};

TEST(Resume, AResultIsInTheTopTenOnceAndAnotherInstancesToo) {
  test::TempDir play;
  // Ann's game ends; in the next one the host ends the program (SIGTERM): its quit
  // saves the top ten with Ann in it, and the run is kept.
  RecordedRun ann(play.str());
  std::optional<RunRecord> kept;
  {
    test::Game game(ann.options);
    game.Run(1000);
    PlayToTheEnd(game, "Ann");
    game.Key("g");
    game.Run(2500);
    game.Key("KP6");
    game.Run(1000);
    game.engine().RequestHostQuit();
    game.Run(3000);
    ASSERT_EQ(game.engine().state(), LockStep::State::Exited);
    ann.recorder->Finish(game.engine().exitCode());
    kept = desktop::ResumeRecordOf(ann.recorder->record());
  }
  ASSERT_TRUE(kept) << "a game the host ended is kept";
  EXPECT_EQ(Entries(play.Read("KROX.TOP"), "Ann"), 1);

  // Meanwhile another instance in the same folder saves Cid's result.
  {
    HeadlessOptions other = test::TestOptions();
    other.dir = play.str();
    test::Game cid(other);
    cid.Run(1000);
    PlayToTheEnd(cid, "Cid");
    cid.Quit();
    cid.Run(3000);
    ASSERT_EQ(cid.engine().state(), LockStep::State::Exited);
  }

  // The next start resumes the game: Bob finishes it, then quits.
  desktop::Resume resume{*kept, ""};
  desktop::CatchUp catchUp;
  std::string error;
  ASSERT_TRUE(catchUp.Prepare(resume, "", error)) << error;
  std::unique_ptr<RunRecorder> recorder;
  bool wentLive = false;
  HeadlessOptions options = test::TestOptions();
  options.dir = catchUp.folder();
  options.prepare = [&](Machine& m) {
    recorder = std::make_unique<RunRecorder>(m, "", &kept->listing);
    catchUp.Start(m, *recorder, play.str(), [&] { wentLive = true; });
  };
  test::Game bob(options);
  bob.Run(kept->events.back().us / 1000 + 1);
  ASSERT_TRUE(wentLive);
  // The game goes on where it stood: the second jump scores, time runs out.
  bob.Key("KP3");
  bob.Run(82000);
  bob.Key("Space");
  bob.Run(500);
  for (const char* c : {"B", "o", "b", "Enter"}) bob.Key(c);
  bob.Run(500);
  bob.Quit();
  bob.Run(3000);
  ASSERT_EQ(bob.engine().state(), LockStep::State::Exited);
  const auto table = play.Read("KROX.TOP");
  EXPECT_EQ(Entries(table, "Ann"), 1);
  EXPECT_EQ(Entries(table, "Cid"), 1);
  EXPECT_EQ(Entries(table, "Bob"), 1);
  recorder->Finish(bob.engine().exitCode());
  EXPECT_FALSE(desktop::ResumeRecordOf(recorder->record())) << "the player's own quit";
}

}  // namespace
}  // namespace krox
