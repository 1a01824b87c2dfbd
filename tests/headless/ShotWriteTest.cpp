// SPDX-License-Identifier: GPL-2.0-or-later
// The runner's own files: a shot that cannot be written whole ends the run with
// exit code 74 and the file named, and leaves no part of itself behind; a script of
// a million lines is read as a stream, in little memory.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ChildProcess.h"
#include "TestGame.h"

namespace krox {
namespace {

namespace fs = std::filesystem;

const std::string kRunner = std::string(KROX_BINARY_DIR) + "/krox-headless";

struct Outcome {
  int code = -1;
  std::string out, err;
};

// The runner on `dir` with the script file `script`; `limit` applied to the child.
Outcome RunRunner(const test::TempDir& dir, const std::string& script, int resource, rlim_t limit,
                  long* maxResidentKb = nullptr) {
  const std::string outFile = dir.str() + "/../" + dir.path().filename().string() + ".out";
  const std::string errFile = outFile + ".err";
  const pid_t pid = test::Spawn(kRunner, {"--skip-intro", "--dir", dir.str(), "--script", script},
                                outFile, errFile, [resource, limit] {
                                  const rlimit l{limit, limit};
                                  setrlimit(resource, &l);
                                });
  Outcome o;
  o.code = test::WaitExit(pid, maxResidentKb);
  o.out = test::ReadTextFile(outFile);
  o.err = test::ReadTextFile(errFile);
  fs::remove(outFile);
  fs::remove(errFile);
  return o;
}

TEST(ShotWrite, AShotThatCannotBeWrittenWholeFailsWith74AndLeavesNothing) {
  test::TempDir dir, scripts;
  const std::string shot = dir.str() + "/shot.png";
  const struct {
    const char* what;
    std::string target;
    rlim_t fileLimit;
  } cases[] = {
      {"a device that is always full", "/dev/full", RLIM_INFINITY},
      // Room for the messages, not for the picture.
      {"a file size limit (a full disk)", shot, 1000},
      {"a folder that is not there", dir.str() + "/none/shot.png", RLIM_INFINITY},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string script = scripts.str() + "/shot.txt";
    std::ofstream(script) << "wait 500\nshot " << c.target << "\nwait 100\npixel 0 0\n";
    const Outcome o = RunRunner(dir, script, RLIMIT_FSIZE, c.fileLimit);
    EXPECT_EQ(o.code, 74) << o.err;
    EXPECT_NE(o.err.find(c.target), std::string::npos) << o.err;
    EXPECT_EQ(o.out.find("pixel"), std::string::npos);  // the run ended at the shot
    EXPECT_FALSE(fs::exists(shot));
  }
  // With room the same shot is written whole.
  const std::string script = scripts.str() + "/shot.txt";
  std::ofstream(script) << "wait 500\nshot " << shot << "\n";
  EXPECT_EQ(RunRunner(dir, script, RLIMIT_FSIZE, RLIM_INFINITY).code, 0);
  EXPECT_GT(fs::file_size(shot), 1000u);
}

TEST(ScriptStream, AMillionLinesRunInLittleMemory) {
  test::TempDir dir, scripts;
  const std::string script = scripts.str() + "/long.txt";
  {
    std::ofstream out(script);
    for (int i = 0; i < 1'000'000; ++i) out << "wait 0\n";
    out << "key g\nwait 300\npixel 0 0\n";
  }
  // Held whole, the lines alone would take some 100 MB.
  long residentKb = 0;
  const Outcome o = RunRunner(dir, script, RLIMIT_FSIZE, RLIM_INFINITY, &residentKb);
  EXPECT_EQ(o.code, 0) << o.err;
  EXPECT_NE(o.out.find("pixel 0 0"), std::string::npos) << o.out;
  if (!test::kAddressSanitizer) {
    EXPECT_LT(residentKb, 48 * 1024);
  }
}

}  // namespace
}  // namespace krox
