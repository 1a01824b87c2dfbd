// SPDX-License-Identifier: GPL-2.0-or-later
// The file tools on inputs far larger than their formats (a sparse 4 GB level file,
// an endless device, a 1 GB text) under a memory limit: each reads no more than the
// format allows plus one byte, says so and ends with exit code 65, never with an
// abort; files of the right size still convert, and a portrait record file gives
// its first record, as the game reads it.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "TestGame.h"

namespace krox {
namespace {

namespace fs = std::filesystem;

struct Outcome {
  int code = -1;
  std::string err;
};

// Runs a tool of the build with `args` under a 512 MB address space limit (none in
// the sanitizers' builds).
Outcome RunTool(const std::string& tool, const std::vector<std::string>& args,
                const test::TempDir& dir) {
  const std::string errFile = dir.str() + "/stderr.txt";
  const pid_t pid = test::Spawn(std::string(KROX_BINARY_DIR) + "/" + tool, args, "", errFile, [] {
    const rlimit limit{512u << 20, 512u << 20};
    if (!test::kAddressSanitizer && !test::kThreadSanitizer) setrlimit(RLIMIT_AS, &limit);
  });
  Outcome o;
  o.code = test::WaitExit(pid);
  o.err = test::ReadTextFile(errFile);
  return o;
}

// A file of `size` bytes that takes almost no room: one text line, then a hole.
std::string SparseFile(const test::TempDir& dir, const std::string& name, uint64_t size) {
  const fs::path path = dir.path() / name;
  std::ofstream(path) << "level \"x\"\n";
  fs::resize_file(path, size);
  return path.string();
}

TEST(ToolInputLimits, OversizedInputsAreRefusedWithExitCode65) {
  test::TempDir dir;
  const struct {
    const char* what;
    std::string tool;
    std::vector<std::string> args;
  } cases[] = {
      {"check on a sparse 4 GB level file",
       "krox-levels",
       {"check", SparseFile(dir, "HUGE.XRL", uint64_t{4} << 30)}},
      {"dump of an endless device", "krox-levels", {"dump", "/dev/zero"}},
      {"a level file one byte too long", "krox-levels", {"dump", SparseFile(dir, "LONG.XRL", 992)}},
      {"build from a 1 GB text",
       "krox-levels",
       {"build", SparseFile(dir, "huge.txt", uint64_t{1} << 30), "-o", dir.str() + "/OUT.XRL"}},
      {"rate of a 1 GB text", "krox-levels", {"rate", dir.str() + "/huge.txt"}},
      {"portrait of a 1 GB text",
       "krox-portrait",
       {SparseFile(dir, "big.txt", uint64_t{1} << 30), dir.str() + "/OUT.XRI"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome o = RunTool(c.tool, c.args, dir);
    EXPECT_EQ(o.code, 65) << o.err;
    EXPECT_NE(o.err.find("bytes"), std::string::npos) << o.err;  // "larger than the N bytes ..."
    EXPECT_FALSE(fs::exists(dir.path() / "OUT.XRL"));
    EXPECT_FALSE(fs::exists(dir.path() / "OUT.XRI"));
  }
}

TEST(ToolInputLimits, FilesOfTheirFormatsSizeStillWork) {
  test::TempDir dir;
  const std::string shipped = std::string(KROX_BINARY_DIR) + "/data/KROX.XRL";
  EXPECT_EQ(RunTool("krox-levels", {"dump", shipped}, dir).code, 0);
  // The largest level file there is: 99 records.
  std::vector<uint8_t> full{99};
  for (int k = 0; k < 99; ++k) {
    for (int r = 0; r < 8; ++r) full.push_back(0xFF);
    full.push_back(1);
    full.push_back(1);
  }
  dir.Write("FULL.XRL", full);
  EXPECT_EQ(RunTool("krox-levels", {"dump", dir.str() + "/FULL.XRL"}, dir).code, 0);
  const std::string record = std::string(KROX_BINARY_DIR) + "/data/KAP.XRI";
  EXPECT_EQ(RunTool("krox-portrait", {record, dir.str() + "/kap.txt"}, dir).code, 0);
  EXPECT_EQ(RunTool("krox-portrait", {dir.str() + "/kap.txt", dir.str() + "/KAP.XRI"}, dir).code,
            0);
  EXPECT_EQ(dir.Read("KAP.XRI").size(), 218u);
  // A record file is read as the game reads it, its first record alone: also one
  // that never ends.
  fs::create_symlink("/dev/zero", dir.path() / "ZERO.XRI");
  EXPECT_EQ(RunTool("krox-portrait", {dir.str() + "/ZERO.XRI", dir.str() + "/zero.txt"}, dir).code,
            0);
}

}  // namespace
}  // namespace krox
