// SPDX-License-Identifier: GPL-2.0-or-later
// krox.ini: what survives a round trip, what is skipped, and the files that are
// broken and must give the defaults with a reason.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "host/desktop/HostSettings.h"

namespace krox::desktop {
namespace {

namespace fs = std::filesystem;

// Fields are set by hand and compared with operator==. A new field is covered only when that
// operator compares it and a value other than its default is set here. The negative x is
// deliberate: a place may lie left of the origin, though a width of 0 is refused.
TEST(HostSettings, ARoundTripKeepsEveryField) {
  HostSettings s;
  s.width = 1000;
  s.height = 750;
  s.x = -20;
  s.y = 35;
  s.fullscreen = true;
  s.scale = ScaleMode::Nearest;
  s.volume = 40;
  s.muted = true;
  std::string error;
  const auto back = ParseHostSettings(FormatHostSettings(s), error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(*back, s);
  // The defaults, too: no size and no place are written as none.
  const auto defaults = ParseHostSettings(FormatHostSettings(HostSettings{}), error);
  ASSERT_TRUE(defaults) << error;
  EXPECT_EQ(*defaults, HostSettings{});
}

// One text mixes both comment signs, CRLF and LF, blank lines, spaces around a key and its value,
// an unknown key in a known section and a whole unknown section. None of these may disturb the
// known keys around them.
TEST(HostSettings, CommentsBlanksAndAnotherVersionsKeysAreSkipped) {
  std::string error;
  const auto s = ParseHostSettings(
      "# mine\r\n\n; also a comment\n[window]\n  width = 800 "
      "\nheight=600\nshader=crt\n[network]\nport=9\n"
      "[sound]\nvolume=70\n",
      error);
  ASSERT_TRUE(s) << error;
  EXPECT_EQ(s->width, 800);
  EXPECT_EQ(s->height, 600);
  EXPECT_EQ(s->volume, 70);
  // Size and place are independent pairs: a size alone leaves the place unset.
  EXPECT_FALSE(s->x);
}

// Unlike an unknown key, a known key with a bad value refuses the whole text. Size and place count
// only as complete pairs, and volumes of -1 and 101 lie just outside the range.
TEST(HostSettings, BrokenTextIsRefusedWithTheLine) {
  const char* broken[] = {
      "garbage",
      "[window]\nwidth=wide\nheight=600\n",
      "[window]\nwidth=800\n",  // half a size
      "[window]\nx=5\n",        // half a place
      "[window]\nwidth=0\nheight=600\n",
      "[window]\nwidth=800\nheight=99999\n",
      "[window]\nfullscreen=2\n",
      "[window]\nscale=blurry\n",
      "[sound]\nvolume=101\n",
      "[sound]\nvolume=-1\n",
      "[sound]\nmuted=yes\n",
      "[window\nwidth=800\n",
      "=5\n",
  };
  for (const char* text : broken) {
    std::string error;
    EXPECT_FALSE(ParseHostSettings(text, error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
  std::string error;
  // Lines count from 1 and blank ones are included: the section is 1, the volume 2, the blank 3,
  // the nonsense 4.
  ParseHostSettings("[sound]\nvolume=50\n\nnonsense\n", error);
  EXPECT_NE(error.find("line 4"), std::string::npos) << error;
}

// Gives each test a folder of its own, named after the process and the test so that parallel runs
// do not meet. SetUp only clears it: the missing file test needs it absent, and the saving test
// needs the save to create it.
class HostSettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("krox-ini-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path() const { return (dir_ / "krox" / "krox.ini").string(); }
  // The stream is a temporary, so it is flushed and closed at the end of the statement, before the
  // test loads the file.
  void Write(const std::string& bytes) {
    fs::create_directories(dir_ / "krox");
    std::ofstream(Path(), std::ios::binary) << bytes;
  }
  fs::path dir_;
  SettingsFileState state_ = SettingsFileState::Missing;
};

TEST_F(HostSettingsFile, AMissingFileGivesTheDefaultsWithoutComplaint) {
  // Starts non-empty to prove that the load clears it.
  std::string problem = "x";
  EXPECT_EQ(LoadHostSettings(Path(), state_, problem), HostSettings{});
  EXPECT_TRUE(problem.empty());
}

TEST_F(HostSettingsFile, SavingMakesTheFolderAndLoadsBack) {
  HostSettings s;
  s.width = 960;
  s.height = 720;
  s.volume = 30;
  std::string error;
  ASSERT_TRUE(SaveHostSettings(Path(), s, error)) << error;
  // A successful save leaves no .tmp file beside the settings.
  EXPECT_FALSE(fs::exists(Path() + ".tmp"));
  std::string problem;
  EXPECT_EQ(LoadHostSettings(Path(), state_, problem), s);
  EXPECT_TRUE(problem.empty()) << problem;
}

TEST_F(HostSettingsFile, GarbageBinaryAndHugeFilesGiveTheDefaultsAndAReason) {
  // The first literal is split because "\x7f" followed by E would be read as a longer hex number.
  // The second needs its length of 29, as the string would otherwise end at the zero byte. The 200
  // KB row is a single comment line by its content, so its size is what refuses it. The last is
  // half a place, which discards its valid size too.
  const std::string files[] = {
      "\x7f"
      "ELF\x02\x01\x01",
      std::string("[window]\nwidth=800\0height=600\n", 29),
      std::string(200 * 1024, '#'),
      "[window]\nwidth=800\nheight=600\nx=1\n",
  };
  for (const std::string& bytes : files) {
    Write(bytes);
    std::string problem;
    EXPECT_EQ(LoadHostSettings(Path(), state_, problem), HostSettings{});
    EXPECT_FALSE(problem.empty()) << bytes.substr(0, 20);
  }
}

// Had the save overwritten only the start of the 5000 bytes, the remaining z's would make the load
// report a problem.
TEST_F(HostSettingsFile, ASaveReplacesABrokenFileWhole) {
  Write(std::string(5000, 'z'));
  std::string error;
  ASSERT_TRUE(SaveHostSettings(Path(), HostSettings{}, error)) << error;
  std::string problem;
  LoadHostSettings(Path(), state_, problem);
  EXPECT_TRUE(problem.empty()) << problem;
}

TEST_F(HostSettingsFile, AByteOrderMarkIsAccepted) {
  // The three bytes are the UTF-8 byte order mark. Left in place, they would stand before the "["
  // and spoil the section header.
  Write("\xEF\xBB\xBF[window]\nwidth=800\nheight=600\n");
  std::string problem;
  EXPECT_EQ(LoadHostSettings(Path(), state_, problem).width, 800);
  EXPECT_TRUE(problem.empty()) << problem;
  EXPECT_EQ(state_, SettingsFileState::Writable);
}

// The player's own file is read where it can be and never written: read-only, or a
// pipe (which must not hold the read), a folder.
TEST_F(HostSettingsFile, ReadOnlyFilesPipesAndFoldersAreKept) {
  Write("[window]\nwidth=800\nheight=600\n");
  fs::permissions(Path(), fs::perms::owner_read);
  std::string problem;
  EXPECT_EQ(LoadHostSettings(Path(), state_, problem).width, 800);
  EXPECT_TRUE(problem.empty()) << problem;
  // Kept goes together with values that were read: the state concerns writing, not whether the
  // load succeeded.
  EXPECT_EQ(state_, SettingsFileState::Kept);
  fs::remove(Path());
  // Nothing ever opens the pipe for writing, so an ordinary blocking open for reading would hang
  // the test here.
  ASSERT_EQ(::mkfifo(Path().c_str(), 0644), 0);
  EXPECT_EQ(LoadHostSettings(Path(), state_, problem), HostSettings{});
  EXPECT_NE(problem.find("not a plain file"), std::string::npos) << problem;
  EXPECT_EQ(state_, SettingsFileState::Kept);
  std::string error;
  EXPECT_FALSE(SaveHostSettings(Path(), HostSettings{}, error));
  // The refused save must also leave the pipe itself; a rename onto the path would have replaced
  // it with a plain file.
  EXPECT_TRUE(fs::is_fifo(Path()));
  fs::remove(Path());
  fs::create_directory(Path());
  EXPECT_EQ(LoadHostSettings(Path(), state_, problem), HostSettings{});
  EXPECT_EQ(state_, SettingsFileState::Kept);
  // The single entry is the krox.ini folder, so neither the refused save nor the loads left
  // another file beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "krox"), fs::directory_iterator()), 1);
}

TEST_F(HostSettingsFile, AFolderThatCannotBeMadeIsAnError) {
  // Makes krox.ini a plain file, so the path below, which uses it as a folder, cannot be created.
  Write("");
  // A file where the folder would be.
  const std::string blocked = (dir_ / "krox" / "krox.ini" / "krox.ini").string();
  std::string error;
  EXPECT_FALSE(SaveHostSettings(blocked, HostSettings{}, error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace krox::desktop
