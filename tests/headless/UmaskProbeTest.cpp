// SPDX-License-Identifier: GPL-2.0-or-later
// The file selector's drive probe run by the real runner under umasks that take the
// owner's rights away from new files: a writable drive is still entered, the probe
// leaves nothing behind, and the program quits normally.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ChildProcess.h"
#include "TestGame.h"

namespace krox {
namespace {

namespace fs = std::filesystem;

const std::string kRunner = std::string(KROX_BINARY_DIR) + "/krox-headless";

// Runs the runner on `dir` with drive D: at `drive` under `mask`; its exit code, and
// its standard output in `out`.
int RunUnderUmask(mode_t mask, const test::TempDir& dir, const test::TempDir& drive,
                  const std::string& script, std::string& out) {
  const std::string scriptFile = dir.str() + "/../" + dir.path().filename().string() + ".txt";
  std::ofstream(scriptFile) << script;
  const std::string outFile = scriptFile + ".out";
  const pid_t pid = test::Spawn(
      kRunner,
      {"--skip-intro", "--dir", dir.str(), "--drive", "D=" + drive.str(), "--script", scriptFile},
      outFile, "", [mask] { umask(mask); });
  const int code = test::WaitExit(pid);
  out = test::ReadTextFile(outFile);
  fs::remove(scriptFile);
  fs::remove(outFile);
  return code;
}

TEST(UmaskProbe, AWritableDriveIsEnteredAndTheProbeLeavesNothingWhateverTheUmask) {
  // "Scoredatei öffnen", the directory list, [D] (after [C]): the probe. Then the
  // name field, D:'s one file typed and opened; quitting writes it back.
  const std::string script =
      "wait 500\nkey Alt-D\nkey Down\nkey Enter\nwait 200\nkey /\nkey Down\nkey Enter\n"
      "wait 200\nkey Alt-N\nkey Backspace 5\ntype D:\\OND.TOP\nkey Enter\nwait 200\n"
      "key Alt-X\nkey Enter\nwait 1000\n";
  for (const mode_t mask : {mode_t{022}, mode_t{0277}, mode_t{0377}, mode_t{0777}}) {
    SCOPED_TRACE("umask " + std::to_string(mask));
    test::TempDir dir, drive;
    // Empty names with bytes behind them that a rewritten table has zero.
    std::vector<uint8_t> table(230, 0x55);
    for (int k = 0; k < 10; ++k) {
      table[23 * k] = 0;
      table[23 * k + 21] = static_cast<uint8_t>(50 - k);
      table[23 * k + 22] = 0;
    }
    drive.Write("OND.TOP", table);
    std::string out;
    EXPECT_EQ(RunUnderUmask(mask, dir, drive, script, out), 0);
    EXPECT_NE(out.find("exit 0"), std::string::npos) << out;  // the program ended by itself
    EXPECT_EQ(out.find("Runtime error"), std::string::npos) << out;
    // Only the file that was there: the probe's TEST.DAT is gone.
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(drive.path()))
      names.push_back(item.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"OND.TOP"});
    // D: was entered and its file opened: the quit wrote it.
    const auto written = drive.Read("OND.TOP");
    EXPECT_EQ(written.size(), 230u);
    EXPECT_NE(written, table);
  }
}

}  // namespace
}  // namespace krox
