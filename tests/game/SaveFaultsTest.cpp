// SPDX-License-Identifier: GPL-2.0-or-later
// A top ten that cannot be written whole never costs the old score file: a full disk
// at any byte of the save is a disk write error, and the old KROX.TOP still reads
// back as it was. The quit offers Retry and Abort for it; Abort tells what is lost.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "TestGame.h"
#include "game/Program.h"
#include "platform/ProgramExit.h"

namespace krox {
namespace {

// A score file that the default table is not: ten entries "Old" with scores 100..91.
std::vector<uint8_t> OldScoreFile() {
  std::vector<uint8_t> bytes(230, 0);
  for (int k = 0; k < 10; ++k) {
    bytes[23 * k] = 3;
    bytes[23 * k + 1] = 'O';
    bytes[23 * k + 2] = 'l';
    bytes[23 * k + 3] = 'd';
    bytes[23 * k + 21] = static_cast<uint8_t>(100 - k);
  }
  return bytes;
}

size_t HostEntries(const test::TempDir& dir) {
  return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir.path()),
                                           std::filesystem::directory_iterator()));
}

TEST(SaveFaults, AFullDiskAtAnyByteOfTheTopTenKeepsTheOldFile) {
  test::TempDir dir;
  for (uint64_t n = 0; n <= 230; ++n) {
    dir.Write("KROX.TOP", OldScoreFile());
    Machine machine;
    machine.consoleSink = [](std::string_view) {};
    machine.dos.Mount('C', dir.str());
    machine.dos.SetCurrentDrive('C');
    Program program(machine);
    program.ScoreFileName = "KROX.TOP";
    // The old file read, then a table that replaces it (as "Scoredatei neu" does).
    program.ReadTopTen();
    program.SetDefaultTopTen();
    Dos::Faults full;
    full.bytesUntilFull = n;
    machine.dos.InjectFaults(full);
    const uint16_t result = program.SaveTopTen();
    if (n < 230) {
      EXPECT_EQ(result, io::kDiskWriteError) << n;
      EXPECT_EQ(dir.Read("KROX.TOP"), OldScoreFile()) << n;
      program.ReadTopTen();
      EXPECT_EQ(program.TopTen[9].name, "Old") << n;
      EXPECT_EQ(program.TopTen[9].score, 91) << n;
    } else {
      EXPECT_EQ(result, io::kOk);
      program.ReadTopTen();
      EXPECT_EQ(program.TopTen[0].name, "Nobody");
      EXPECT_EQ(program.TopTen[0].score, 10);
    }
    EXPECT_EQ(HostEntries(dir), 1u) << n;  // no temporary left
  }
}

// A game of 15 points (two jumps, then back onto the cell just left) with the name
// "Tom", then Alt-X and Enter on a disk with room for 100 bytes.
void PlayTomAndQuitOnAFullDisk(test::Game& game) {
  game.Run(500);
  game.Key("g");
  game.Run(100);
  for (const char* key : {"KP6", "KP6", "KP4"}) game.Key(key);
  game.Run(2500);
  game.Key("G");
  game.Run(300);
  for (const char* key : {"T", "o", "m", "Enter"}) game.Key(key);
  game.Run(300);
  Dos::Faults full;
  full.bytesUntilFull = 100;
  game.machine().dos.InjectFaults(full);
  game.Key("Alt-X");
  game.Key("Enter");
  game.Run(1000);
}

TEST(SaveFaults, QuittingOnAFullDiskOffersRetryAndAbort) {
  for (const bool retry : {true, false}) {
    SCOPED_TRACE(retry ? "Retry" : "Abort");
    test::Game game;  // the default table, where 15 points take rank 1
    PlayTomAndQuitOnAFullDisk(game);
    ASSERT_EQ(game.engine().state(), LockStep::State::Running);  // the dialog asks
    EXPECT_EQ(HostEntries(game.dir()), 0u);
    if (retry) game.machine().dos.InjectFaults({});  // room again
    game.Key(retry ? "r" : "a");
    game.Run(1000);
    EXPECT_EQ(game.engine().exitCode(), std::optional<int>(0));
    const auto& lines = game.machine().consoleLines();
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "Runtime error 101"), lines.end());
    const auto& errors = game.machine().hostErrorLines();
    if (retry) {
      const auto table = game.dir().Read("KROX.TOP");
      ASSERT_EQ(table.size(), 230u);
      EXPECT_EQ(std::string(table.begin() + 1, table.begin() + 4), "Tom");
      EXPECT_TRUE(errors.empty());
    } else {
      EXPECT_EQ(HostEntries(game.dir()), 0u);
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_NE(errors[0].find("not saved to"), std::string::npos) << errors[0];
      EXPECT_NE(errors[0].find("lost with it: Tom 15"), std::string::npos) << errors[0];
    }
  }
}

}  // namespace
}  // namespace krox
