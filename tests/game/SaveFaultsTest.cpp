// A top ten that cannot be written whole never costs the old score file: a full disk
// at any byte of the save stops the program with a run-time error, and the old
// KROX.TOP still reads back as it was.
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
    std::optional<int> stopped;
    try {
      EXPECT_EQ(program.WriteTopTen(), io::kOk);
    } catch (const ProgramExit& exit) {
      stopped = exit.code;
    }
    if (n < 230) {
      EXPECT_EQ(stopped, std::optional<int>(io::kDiskWriteError)) << n;
      EXPECT_EQ(dir.Read("KROX.TOP"), OldScoreFile()) << n;
      program.ReadTopTen();
      EXPECT_EQ(program.TopTen[9].name, "Old") << n;
      EXPECT_EQ(program.TopTen[9].score, 91) << n;
    } else {
      EXPECT_EQ(stopped, std::nullopt);
      program.ReadTopTen();
      EXPECT_EQ(program.TopTen[0].name, "Nobody");
      EXPECT_EQ(program.TopTen[0].score, 10);
    }
    EXPECT_EQ(HostEntries(dir), 1u) << n;  // no temporary left
  }
}

TEST(SaveFaults, QuittingOnAFullDiskEndsWithTheErrorCodeAndKeepsTheOldFile) {
  test::Game game;
  game.dir().Write("KROX.TOP", OldScoreFile());
  ASSERT_TRUE(game.Run(2000));
  // The table on the disk changes under the running program; the save must not
  // destroy it, whatever the program holds.
  std::vector<uint8_t> other = OldScoreFile();
  other[1] = 'N';
  game.dir().Write("KROX.TOP", other);
  Dos::Faults full;
  full.bytesUntilFull = 100;
  game.machine().dos.InjectFaults(full);
  game.Key("Alt-X");
  game.Key("Enter");
  game.Run(2000);
  EXPECT_EQ(game.engine().state(), LockStep::State::Exited);
  EXPECT_EQ(game.engine().exitCode(), std::optional<int>(io::kDiskWriteError));
  const auto& lines = game.machine().consoleLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Runtime error 101"), lines.end());
  EXPECT_EQ(game.dir().Read("KROX.TOP"), other);
  EXPECT_EQ(HostEntries(game.dir()), 1u);
}

}  // namespace
}  // namespace krox
