// SPDX-License-Identifier: GPL-2.0-or-later
// The file selector's file-system side: the drive map, both lists and their limits,
// the typed pattern's split into drive, directory and pattern, moving to a parent or
// another drive, the drive probe and FileExists.
#include <filesystem>
#include <fstream>

#include "GuiTestSupport.h"
#include "TestGame.h"

namespace krox::test {
namespace {

namespace fs = std::filesystem;

// An existing file is emptied first. The temporary stream closes at the end of the statement, so
// the content is on disk before the next step looks at it.
void Touch(const fs::path& file, const std::string& content = "") {
  std::ofstream(file, std::ios::binary) << content;
}

// A file that cannot be opened reads as an empty string, so comparing with non-empty text also
// proves that the file is still there.
std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Three digits with leading zeros make name order equal number order: 7 gives F007.TOP, which
// sorts before F010.TOP.
std::string Numbered(const char* prefix, int i, const char* suffix) {
  char name[16];
  std::snprintf(name, sizeof name, "%s%03d%s", prefix, i, suffix);
  return name;
}

// Gives the program a drive C that is a fresh scratch folder for each test, so that what it lists,
// enters or probes can be compared with the real folder.
class DirectoryListsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    machine.dos.Mount('C', c.str());
    machine.dos.SetCurrentDrive('C');
  }
  // The lists count from 1, so slot 0 is skipped: with FileCount 2 this returns slots 1 and 2.
  std::vector<std::string> Files() const {
    return {program.FileList.begin() + 1, program.FileList.begin() + 1 + program.FileCount};
  }
  std::vector<std::string> Dirs() const {
    return {program.DirList.begin() + 1, program.DirList.begin() + 1 + program.DirCount};
  }

  // Members are built in this order and destroyed in reverse: the program is made from the machine
  // and must go before it, and the folder outlives both.
  TempDir c;
  Machine machine;
  Program program{machine};
};

TEST_F(DirectoryListsTest, FindDrivesListsEveryDriveInTheMapWithOrWithoutADisk) {
  TempDir a;
  machine.dos.Mount('A', a.str());
  machine.dos.MountNoDisk('L');
  program.FindDrives();
  // Slot 1 stands for A, and each letter has its own fixed place: C is in slot 3 and L in slot 12,
  // with a blank for every drive that is not mounted.
  std::string letters(program.DriveLetters.begin() + 1, program.DriveLetters.end());
  EXPECT_EQ(letters, "A C        L              ");
}

TEST_F(DirectoryListsTest, ReadFilesTakesOrdinaryFilesInSearchOrderUpTo200) {
  // Created from the highest number down, so a list that starts with F001 cannot merely be in
  // order of creation. F201 to F250 are the ones beyond the limit.
  for (int i = 250; i >= 1; --i) Touch(c.path() / Numbered("F", i, ".TOP"));
  Touch(c.path() / "OTHER.XRL");
  fs::create_directory(c.path() / "DIR.TOP");  // a directory is no file to choose
  program.ReadFiles("C:\\*.TOP");
  ASSERT_EQ(program.FileCount, 200);
  EXPECT_EQ(program.FileList[1], "F001.TOP");
  EXPECT_EQ(program.FileList[200], "F200.TOP");

  // A second read empties what the first one left beyond its count.
  program.ReadFiles("C:\\NOMATCH.*");
  EXPECT_EQ(program.FileCount, 0);
  // Slots are cleared as well as the count, so no old name is left behind for code that reads past
  // FileCount.
  EXPECT_EQ(program.FileList[1], "");
  EXPECT_EQ(program.FileList[200], "");
}

struct DirsCase {
  const char* name;
  bool inSubdirectory;  // the listed directory has a parent entry
  int subdirectories;
  std::vector<std::string> expectedTail;  // the last entries of the list
  int expectedCount;
};

class ReadDirsTest : public DirectoryListsTest, public ::testing::WithParamInterface<DirsCase> {};

TEST_P(ReadDirsTest, ParentSubdirectoriesThenDrivesUpTo30) {
  const DirsCase& tc = GetParam();
  TempDir a, b;
  machine.dos.Mount('A', a.str());
  machine.dos.Mount('B', b.str());
  const fs::path listed = tc.inSubdirectory ? c.path() / "GAMES" : c.path();
  fs::create_directories(listed);
  for (int i = 1; i <= tc.subdirectories; ++i) fs::create_directory(listed / Numbered("D", i, ""));
  // A plain file must not appear among the directories; it would raise the count by one.
  Touch(listed / "FILE.TOP");
  // Comes after the mounts, so that A and B are in the drive map too.
  program.FindDrives();
  program.ReadDirs(tc.inSubdirectory ? "C:\\GAMES\\" : "C:\\");
  const auto dirs = Dirs();
  ASSERT_EQ(static_cast<int>(dirs.size()), tc.expectedCount);
  EXPECT_EQ(dirs.front(), tc.inSubdirectory ? "[..]" : (tc.subdirectories ? "D001" : "[A]"));
  // The size check above must stop the test first: on a list shorter than the expected tail this
  // iterator would start before its beginning.
  const std::vector<std::string> tail(dirs.end() - tc.expectedTail.size(), dirs.end());
  EXPECT_EQ(tail, tc.expectedTail);
}

// The limit of 30 counts every kind of entry, in list order. A parent and 29 subdirectories make
// 30 and leave out all drives; without the parent there is room for [A] alone. Below the limit the
// sums are 0 + 2 + 3 = 5 in the root and 1 + 2 + 3 = 6 in a subdirectory.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadDirsTest,
    ::testing::Values(
        DirsCase{"RootHasNoParentEntry", false, 2, {"D001", "D002", "[A]", "[B]", "[C]"}, 5},
        DirsCase{"SubdirectoryStartsWithItsParent", true, 2, {"D002", "[A]", "[B]", "[C]"}, 6},
        DirsCase{"TwentyNineSubdirectoriesLeaveNoRoomForDrives", true, 29, {"D028", "D029"}, 30},
        DirsCase{"RootWithTwentyNineTakesOneDrive", false, 29, {"D029", "[A]"}, 30},
        DirsCase{"ThirtyFiveSubdirectoriesAreCutAtThirty", false, 35, {"D030"}, 30}),
    [](const auto& info) { return info.param.name; });

TEST_F(DirectoryListsTest, AnUnreadableLocationGivesOnlyTheDrives) {
  machine.dos.MountNoDisk('L');
  program.FindDrives();
  program.ReadFiles("L:\\*.*");
  program.ReadDirs("L:\\");
  EXPECT_EQ(program.FileCount, 0);
  // L itself stays in the list although it has no disk, and C offers a way back.
  EXPECT_EQ(Dirs(), (std::vector<std::string>{"[C]", "[L]"}));
  // A missing directory gets no parent entry either, though its path lies below the root.
  program.ReadDirs("C:\\MISSING\\");
  EXPECT_EQ(Dirs(), (std::vector<std::string>{"[C]", "[L]"}));
}

struct PatternCase {
  const char* typed;
  const char* drive;
  const char* dir;
  const char* fileName;
};

class ApplyPatternTest : public DirectoryListsTest,
                         public ::testing::WithParamInterface<PatternCase> {};

TEST_P(ApplyPatternTest, SplitsTheTypedText) {
  const PatternCase& tc = GetParam();
  // These old values differ from everything typed in the table, so each result shows which parts
  // were replaced and which were kept.
  program.Drive = "D:\\";
  program.Dir = "OLD\\";
  program.FileName = "*.OLD";
  program.ApplyPattern(tc.typed);
  EXPECT_EQ(program.Drive, tc.drive);
  EXPECT_EQ(program.Dir, tc.dir);
  EXPECT_EQ(program.FileName, tc.fileName);
}

INSTANTIATE_TEST_SUITE_P(Table, ApplyPatternTest,
                         ::testing::Values(PatternCase{"C:\\GAMES\\*.TOP", "C:\\", "GAMES\\",
                                                       "*.TOP"},
                                           PatternCase{"C:\\*.XRL", "C:\\", "", "*.XRL"},
                                           PatternCase{"A:*.TOP", "A:\\", "", "*.TOP"},
                                           PatternCase{"A:DATA\\*.TOP", "A:\\", "DATA\\", "*.TOP"},
                                           PatternCase{"*.XRL", "D:\\", "OLD\\", "*.XRL"},
                                           PatternCase{"SUB\\*.TOP", "D:\\", "OLD\\", "*.TOP"},
                                           PatternCase{"C:\\A\\B\\", "C:\\", "A\\B\\", ""}));

struct EntryCase {
  const char* dir;
  const char* entry;
  const char* expectedDir;
};

class EnterEntryTest : public DirectoryListsTest,
                       public ::testing::WithParamInterface<EntryCase> {};

TEST_P(EnterEntryTest, MovesTheDirectory) {
  program.Drive = "C:\\";
  program.Dir = GetParam().dir;
  program.EnterEntry(GetParam().entry);
  EXPECT_EQ(program.Drive, "C:\\");
  EXPECT_EQ(program.Dir, GetParam().expectedDir);
}

INSTANTIATE_TEST_SUITE_P(Table, EnterEntryTest,
                         ::testing::Values(EntryCase{"", "GAMES", "GAMES\\"},
                                           EntryCase{"GAMES\\", "KROX", "GAMES\\KROX\\"},
                                           EntryCase{"GAMES\\KROX\\", "[..]", "GAMES\\"},
                                           EntryCase{"GAMES\\", "[..]", ""},
                                           EntryCase{"", "[..]", ""}));

TEST_F(DirectoryListsTest, ADriveIsEnteredOnlyWhenItsRootTakesAFile) {
  TempDir a, w;
  machine.dos.Mount('A', a.str());
  machine.dos.Mount('W', w.str(), /*writeProtected=*/true);
  machine.dos.MountNoDisk('L');
  program.Drive = "C:\\";
  program.Dir = "GAMES\\";
  // Three ways to be refused: no disk, write-protected, and not mounted at all. Drive and Dir must
  // both stay as they were, since a half-made move would name a place that was never chosen.
  for (const char* entry : {"[L]", "[W]", "[Q]"}) {
    program.EnterEntry(entry);
    EXPECT_EQ(program.Drive, "C:\\") << entry;
    EXPECT_EQ(program.Dir, "GAMES\\") << entry;
  }
  program.EnterEntry("[A]");
  EXPECT_EQ(program.Drive, "A:\\");
  // The old directory belonged to C, so a successful change of drive starts in the new root.
  EXPECT_EQ(program.Dir, "");
  EXPECT_TRUE(fs::is_empty(a.path()));  // the probe file is gone again
}

TEST_F(DirectoryListsTest, TheProbeNeverTouchesAFileThatIsThere) {
  // TEST.DAT and the first fall-back names are taken (one of them by a directory).
  Touch(c.path() / "test.dat", "keep me");
  Touch(c.path() / "TEST1.DAT", "and me");
  fs::create_directory(c.path() / "TEST2.DAT");
  // The taken names now cover a writable file in lower case, a read-only file and a directory.
  fs::permissions(c.path() / "TEST1.DAT", fs::perms::owner_write, fs::perm_options::remove);
  // Taken names do not count against the drive: the probe still succeeds.
  EXPECT_TRUE(program.ProbeDrive('C'));
  EXPECT_EQ(ReadAll(c.path() / "test.dat"), "keep me");
  EXPECT_EQ(ReadAll(c.path() / "TEST1.DAT"), "and me");
  EXPECT_TRUE(fs::is_directory(c.path() / "TEST2.DAT"));
  // Counting all entries also catches a probe file left under a name this test does not know.
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(c.path())) ++entries;
  EXPECT_EQ(entries, 3);  // nothing left behind
}

TEST_F(DirectoryListsTest, FileExistsFindsFilesButNotDirectories) {
  Touch(c.path() / "KROX.TOP");
  fs::create_directories(c.path() / "GAMES" / "SUB");
  Touch(c.path() / "GAMES" / "LEVELS.XRL");
  machine.dos.ChDir("C:\\GAMES");
  EXPECT_TRUE(program.FileExists("C:\\KROX.TOP"));
  EXPECT_TRUE(program.FileExists("levels.xrl"));  // relative to the current directory
  EXPECT_TRUE(program.FileExists("..\\KROX.TOP"));
  // The file lies in the root while the current directory is GAMES, so the bare name must not be
  // found.
  EXPECT_FALSE(program.FileExists("KROX.TOP"));
  // SUB does exist in the current directory; it is refused for being a directory.
  EXPECT_FALSE(program.FileExists("SUB"));
  EXPECT_FALSE(program.FileExists("C:\\GAMES"));
  EXPECT_FALSE(program.FileExists(""));
  EXPECT_FALSE(program.FileExists("Z:\\KROX.TOP"));
}

}  // namespace
}  // namespace krox::test
