// SPDX-License-Identifier: GPL-2.0-or-later
// Links swapped inside a drive while the program saves and loads: every access goes
// name by name from the drive root with no link followed by the host, so no swap
// between a check and the access after it reaches outside the drive.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "TestGame.h"
#include "game/Program.h"
#include "platform/ProgramExit.h"

namespace krox {
namespace {

namespace fs = std::filesystem;

// A score file of ten entries named `name`.
std::vector<uint8_t> Table(const std::string& name) {
  std::vector<uint8_t> bytes(230, 0);
  for (int k = 0; k < 10; ++k) {
    bytes[23 * k] = static_cast<uint8_t>(name.size());
    std::copy(name.begin(), name.end(), bytes.begin() + 23 * k + 1);
    bytes[23 * k + 21] = static_cast<uint8_t>(50 - k);
  }
  return bytes;
}

// Replaces `at` by a symbolic link to `target` in one step, as an attacker would.
void SwapLink(const fs::path& at, const std::string& target) {
  const fs::path temp = at.parent_path() / ".swap";
  unlink(temp.c_str());
  if (symlink(target.c_str(), temp.c_str()) == 0) rename(temp.c_str(), at.c_str());
}

// Every host file below `dir` with its content, for comparing before and after.
std::vector<std::pair<std::string, std::vector<uint8_t>>> Snapshot(const fs::path& dir) {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
  for (const auto& item : fs::recursive_directory_iterator(dir)) {
    if (!item.is_regular_file()) continue;
    std::ifstream in(item.path(), std::ios::binary);
    files.emplace_back(
        item.path().string(),
        std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
  }
  std::sort(files.begin(), files.end());
  return files;
}

TEST(DosRace, LinksSwappedWhileSavingAndLoadingNeverLeadOutOfTheDrive) {
  // outside/  files the program must never read or write, next to the drive
  // c/        the drive: KROX.TOP and SUB change between links in and out all the time
  test::TempDir base;
  const fs::path outside = base.path() / "outside", c = base.path() / "c";
  fs::create_directories(outside / "dir");
  fs::create_directories(c / "REALDIR");
  base.Write("outside/OUT.TOP", Table("Out"));
  base.Write("outside/dir/KROX.TOP", Table("Out"));
  base.Write("c/REAL.TOP", Table("In"));
  base.Write("c/REALDIR/KROX.TOP", Table("In"));
  const auto outsideBefore = Snapshot(outside);
  SwapLink(c / "KROX.TOP", "REAL.TOP");
  SwapLink(c / "SUB", "REALDIR");

  std::atomic<bool> stop{false};
  std::thread attacker([&] {
    const std::string absoluteOut = (outside / "OUT.TOP").string();
    const std::string absoluteOutDir = (outside / "dir").string();
    while (!stop) {
      SwapLink(c / "KROX.TOP", "REAL.TOP");
      SwapLink(c / "SUB", "REALDIR");
      SwapLink(c / "KROX.TOP", "../outside/OUT.TOP");
      SwapLink(c / "SUB", "../outside/dir");
      SwapLink(c / "KROX.TOP", absoluteOut);
      SwapLink(c / "SUB", absoluteOutDir);
    }
  });

  Machine machine;
  machine.consoleSink = [](std::string_view) {};
  machine.dos.Mount('C', c.string());
  machine.dos.SetCurrentDrive('C');
  Program program(machine);
  int loaded = 0, saved = 0;
  for (int i = 0; i < 300; ++i) {
    for (const char* name : {"KROX.TOP", "SUB\\KROX.TOP"}) {
      program.ScoreFileName = name;
      program.ReadTopTen();
      EXPECT_NE(program.TopTen[0].name, "Out") << name;
      loaded += program.TopTen[0].name == "In";
      program.TopTen[0].name = "In";
      try {
        saved += program.SaveTopTen() == io::kOk;
      } catch (const ProgramExit&) {
        // The name was free at Rewrite and taken by a link at Close: a run-time error,
        // the link left alone.
      }
    }
  }
  stop = true;
  attacker.join();

  // The names of the outside files that changed or appeared: none.
  std::vector<std::string> changed;
  for (const auto& file : Snapshot(outside)) {
    if (std::find(outsideBefore.begin(), outsideBefore.end(), file) == outsideBefore.end()) {
      changed.push_back(file.first);
    }
  }
  EXPECT_EQ(changed, std::vector<std::string>{});
  EXPECT_EQ(Snapshot(outside).size(), outsideBefore.size());
  // The attack was on: some accesses found the inside links, some the outside ones.
  EXPECT_GT(loaded, 0);
  EXPECT_GT(saved, 0);
  EXPECT_LT(saved, 600);
}

}  // namespace
}  // namespace krox
