// SPDX-License-Identifier: GPL-2.0-or-later
// The emulated DOS on a temporary host tree: result codes, 8.3 names, paths that
// stay inside their drive, typed records, directory searches, current directories.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/Dos.h"

namespace krox {
namespace {

namespace fs = std::filesystem;

// A host tree:
//   OUTSIDE.TXT            next to the root of C:, must stay unreachable
//   c/                     drive C: a few files, invalid host names, a read-only
//                          file, links in and out, a pipe, GAMES\KROX (with two host
//                          names for A.TOP), a lower-case dir
//   a/DATA.TOP             drive A:, mounted write-protected
// B: has no disk; Q: does not exist.
class DosTest : public ::testing::Test {
 protected:
  // Builds the whole tree anew under its own temporary folder, so a test may change or erase files
  // freely. Drives are mounted after their folders exist, and C: ends up current, which is why
  // most names in the tests carry no drive letter.
  void SetUp() override {
    std::string templ = (fs::temp_directory_path() / "krox-dos-XXXXXX").string();
    // mkdtemp writes the generated name into templ itself, so base_ can be taken from it only
    // after the call.
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    base_ = templ;
    const fs::path c = base_ / "c";
    fs::create_directories(c / "GAMES" / "KROX");
    fs::create_directories(c / "sub");
    fs::create_directories(base_ / "a");
    Put(base_ / "OUTSIDE.TXT", "secret");
    Put(c / "KROX.TOP", std::string(230, 'k'));
    Put(c / "krox.cfg", "cfg");
    Put(c / "Mixed.Xrl", "x");
    Put(c / "X", "1");
    Put(c / "RO.TOP", "ro");
    // The content goes in before the write permission is taken away; the other order could make
    // the Put fail.
    fs::permissions(c / "RO.TOP", fs::perms::owner_read | fs::perms::group_read);
    // These break the 8.3 form in turn: base too long, a blank, a plus sign, no base, two dots, a
    // four-letter extension, a dot with nothing after it.
    for (const char* invalid : {"LONGFILENAME.TXT", "a b.txt", "a+b.txt", ".hidden", "two.dots.txt",
                                "toolong.text", "trail."}) {
      Put(c / invalid, "invalid");
    }
    // A relative target counts from the folder of the link, so this one leads from c up to the
    // file beside the drive, while the next one stays inside.
    fs::create_symlink("../OUTSIDE.TXT", c / "LINK.TXT");
    fs::create_symlink("KROX.TOP", c / "INLINK.TOP");
    // A plain open of a pipe for reading waits for a writer, so an access that did not rule the
    // pipe out first could hang the test.
    ASSERT_EQ(mkfifo((c / "PIPE").c_str(), 0644), 0);
    Put(c / "GAMES" / "KROX" / "A.TOP", "a");
    // This needs a host file system that tells upper from lower case; otherwise the second Put
    // would overwrite the first file and there would be no twin.
    Put(c / "GAMES" / "KROX" / "a.top", "twin");  // the same DOS name again
    Put(c / "sub" / "Inner.Top", "inner");
    Put(base_ / "a" / "DATA.TOP", "data");

    dos_.Mount('C', c.string());
    dos_.Mount('A', (base_ / "a").string(), /*writeProtected=*/true);
    dos_.MountNoDisk('B');
    ASSERT_EQ(dos_.SetCurrentDrive('C'), io::kOk);
  }
  // The error_code overload does not throw, so a failed clean-up does not fail the test.
  // remove_all removes links themselves and does not touch what they point to.
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(base_, ignored);
  }

  // The stream is a temporary and closes at the end of the statement, so the content is in the
  // file before the next line looks at it.
  static void Put(const fs::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
  }
  // The names a search delivers, in order.
  std::vector<std::string> Find(const std::string& pattern, uint8_t mask) {
    // rec carries the state of the search from FindFirst to FindNext. Any code but kOk ends the
    // loop, so a search that failed gives the same empty list as one without matches; tests that
    // care about the code call FindFirst themselves.
    std::vector<std::string> names;
    SearchRec rec;
    for (uint16_t r = dos_.FindFirst(pattern, mask, rec); r == io::kOk; r = dos_.FindNext(rec)) {
      names.push_back(rec.name);
    }
    return names;
  }

  // Both members are new for each test, since the test framework makes one fixture object per
  // test: no current directory or open file carries over.
  fs::path base_;
  Dos dos_;
};

using Names = std::vector<std::string>;

// Runs a table of single operations against the untouched tree and compares the codes. The same
// missing drive gives different codes by operation: Reset on Q: reports a missing path, ChDir an
// invalid drive. The ChDir rows all expect failure, so C: stays current throughout.
TEST_F(DosTest, ResultCodesOfFailedAccesses) {
  enum class Op { Reset, Rewrite, Erase, FindFirst, ChDir };
  struct Case {
    Op op;
    const char* name;
    uint16_t expected;
  };
  const Case cases[] = {
      {Op::Reset, "NOPE.TOP", io::kFileNotFound},
      {Op::Reset, "NOPE\\X.TOP", io::kPathNotFound},
      {Op::Reset, "KROX.TOP\\X.TOP", io::kPathNotFound},  // a file is no directory
      {Op::Reset, "GAMES", io::kAccessDenied},            // a directory is no file
      {Op::Reset, "Q:\\X.TOP", io::kPathNotFound},
      {Op::Reset, "B:\\X.TOP", io::kDriveNotReady},
      {Op::Reset, "RO.TOP", io::kOk},
      {Op::Reset, "A:\\DATA.TOP", io::kOk},  // reading a write-protected disk is fine
      {Op::Rewrite, "RO.TOP", io::kAccessDenied},
      {Op::Rewrite, "NOPE\\X.TOP", io::kPathNotFound},
      {Op::Rewrite, "BAD+NAME.TOP", io::kPathNotFound},
      {Op::Rewrite, "A B.TOP", io::kPathNotFound},
      {Op::Rewrite, "A.B.C", io::kPathNotFound},
      {Op::Rewrite, "*.TOP", io::kPathNotFound},
      {Op::Rewrite, "A:\\NEW.TOP", io::kWriteProtected},
      {Op::Rewrite, "A:\\DATA.TOP", io::kWriteProtected},
      {Op::Rewrite, "B:\\TEST.DAT", io::kDriveNotReady},
      {Op::Rewrite, "PIPE", io::kAccessDenied},  // the unseen pipe is left alone
      {Op::Erase, "NOPE.TOP", io::kFileNotFound},
      {Op::Erase, "RO.TOP", io::kAccessDenied},
      {Op::Erase, "GAMES", io::kAccessDenied},
      {Op::Erase, "A:\\DATA.TOP", io::kWriteProtected},
      {Op::Erase, "B:\\DATA.TOP", io::kDriveNotReady},
      {Op::FindFirst, "NOPE\\*.*", io::kPathNotFound},
      {Op::FindFirst, "*.NIX", io::kNoMoreFiles},
      {Op::FindFirst, "B:\\*.*", io::kDriveNotReady},
      {Op::FindFirst, "Q:\\*.*", io::kPathNotFound},
      {Op::ChDir, "NOPE", io::kPathNotFound},
      {Op::ChDir, "KROX.TOP", io::kPathNotFound},
      {Op::ChDir, "Q:\\", io::kInvalidDrive},
      {Op::ChDir, "B:\\", io::kDriveNotReady},
  };
  for (const Case& c : cases) {
    // Made anew for every row, so a file that one row opened is closed by its destructor before
    // the next row and cannot add up towards the open file limit.
    DosFile file;
    SearchRec rec;
    uint16_t result = 0;
    switch (c.op) {
      case Op::Reset: result = dos_.Reset(file, c.name, 1); break;
      case Op::Rewrite: result = dos_.Rewrite(file, c.name, 1); break;
      case Op::Erase: result = dos_.Erase(c.name); break;
      case Op::FindFirst: result = dos_.FindFirst(c.name, attr::kAnyFile, rec); break;
      case Op::ChDir: result = dos_.ChDir(c.name); break;
    }
    EXPECT_EQ(result, c.expected) << "op " << static_cast<int>(c.op) << " on " << c.name;
    // A failed Reset or Rewrite must leave the file closed, and the other operations must not open
    // it.
    EXPECT_EQ(file.IsOpen(), result == io::kOk && (c.op == Op::Reset || c.op == Op::Rewrite))
        << c.name;
  }
  // Nothing of that touched the write-protected disk, the read-only file or the pipe.
  EXPECT_FALSE(fs::exists(base_ / "a" / "NEW.TOP"));
  // The sizes are those SetUp wrote, "data" and "ro"; a refused Rewrite that had truncated first
  // would leave 0 here.
  EXPECT_EQ(fs::file_size(base_ / "a" / "DATA.TOP"), 4u);
  EXPECT_EQ(fs::file_size(base_ / "c" / "RO.TOP"), 2u);
  EXPECT_TRUE(fs::is_fifo(base_ / "c" / "PIPE"));
}

TEST_F(DosTest, DriveMapAndCurrentDrive) {
  EXPECT_TRUE(dos_.DriveExists('C'));
  EXPECT_TRUE(dos_.DriveExists('b'));  // no disk, but in the map
  EXPECT_FALSE(dos_.DriveExists('Q'));
  EXPECT_FALSE(dos_.DriveExists('1'));
  // A refused change keeps the old current drive; a lower-case letter is accepted below and
  // reported in upper case.
  EXPECT_EQ(dos_.SetCurrentDrive('Q'), io::kInvalidDrive);
  EXPECT_EQ(dos_.CurrentDrive(), 'C');
  EXPECT_EQ(dos_.SetCurrentDrive('a'), io::kOk);
  EXPECT_EQ(dos_.CurrentDirectory(), "A:\\");
}

TEST_F(DosTest, NamesMatchCaseInsensitivelyAndKeepTheirHostName) {
  // Both slashes separate folders, and folder names match without regard to case just as file
  // names do.
  for (const char* name : {"krox.cfg", "KROX.CFG", "Krox.Cfg", "mixed.xrl", "SUB\\INNER.TOP",
                           "sub/inner.top", "C:\\GAMES\\KROX\\A.TOP", "c:/games/krox/a.top"}) {
    DosFile file;
    EXPECT_EQ(dos_.Reset(file, name, 1), io::kOk) << name;
  }
  EXPECT_EQ(dos_.HostPath("KROX.CFG"), (base_ / "c" / "krox.cfg").string());
  EXPECT_EQ(dos_.HostPath("sub\\inner.top"), (base_ / "c" / "sub" / "Inner.Top").string());
  // Of two host names for one DOS name the smaller one is taken, and listed once.
  EXPECT_EQ(dos_.HostPath("GAMES\\KROX\\a.top"),
            (base_ / "c" / "GAMES" / "KROX" / "A.TOP").string());
  // A name longer than 8.3 is cut as DOS cuts it, so it reaches the 8.3 file.
  DosFile file;
  // The extension TOPS is cut to TOP. Only the requested name is cut: a host file with an overlong
  // name is not reached this way, as the next test shows.
  EXPECT_EQ(dos_.Reset(file, "KROX.TOPS", 1), io::kOk);
}

TEST_F(DosTest, InvalidHostNamesLinksOutAndPipesAreInvisible) {
  // The expected list is sorted and in upper case whatever the host spelling. Being a root, it has
  // no dot entries, although the mask asks for directories too.
  EXPECT_EQ(Find("*.*", attr::kAnyFile), (Names{"GAMES", "INLINK.TOP", "KROX.CFG", "KROX.TOP",
                                                "MIXED.XRL", "RO.TOP", "SUB", "X"}));
  // Several of these are what a hidden host name would become if it were cut to 8.3, such as
  // LONGFILE.TXT for LONGFILENAME.TXT and TOOLONG.TEX for toolong.text; they must not lead to it.
  for (const char* name : {"LONGFILENAME.TXT", "LONGFILE.TXT", "TWO.DOTS", "TOOLONG.TEX", "TRAIL",
                           "LINK.TXT", "PIPE"}) {
    DosFile file;
    EXPECT_EQ(dos_.Reset(file, name, 1), io::kFileNotFound) << name;
  }
}

TEST_F(DosTest, DotDotNeverClimbsOutOfTheDriveRoot) {
  EXPECT_EQ(dos_.ChDir(".."), io::kOk);
  EXPECT_EQ(dos_.CurrentDirectory(), "C:\\");
  DosFile file;
  for (const char* name : {"..\\OUTSIDE.TXT", "C:\\..\\..\\OUTSIDE.TXT", "../OUTSIDE.TXT",
                           "GAMES\\..\\..\\OUTSIDE.TXT"}) {
    // The root holds no OUTSIDE.TXT of its own, so finding one here would mean that the name had
    // climbed to the file one level up.
    EXPECT_EQ(dos_.Reset(file, name, 1), io::kFileNotFound) << name;
    EXPECT_EQ(dos_.Rewrite(file, name, 1), io::kOk) << name;  // lands inside the root
    // A new file gets its name at Close, so this must come before the Erase. The Erase in turn
    // lets the next name start from a root without the file.
    dos_.Close(file);
    EXPECT_EQ(dos_.HostPath(name), (base_ / "c" / "OUTSIDE.TXT").string()) << name;
    EXPECT_EQ(dos_.Erase(name), io::kOk) << name;
  }
  // ".." at the root is the root: the root's own file is found through it.
  EXPECT_EQ(dos_.Reset(file, "..\\..\\KROX.TOP", 1), io::kOk);
  EXPECT_EQ(dos_.Close(file), io::kOk);
  // Read past the emulated DOS, straight from the host, to show that the rewrites above did not
  // reach the outer file.
  std::ifstream outside(base_ / "OUTSIDE.TXT");
  std::string content;
  outside >> content;
  EXPECT_EQ(content, "secret");
}

TEST_F(DosTest, TypedRecordsReadBackAndShortReads) {
  constexpr uint16_t kRecord = 23;
  std::array<uint8_t, 10 * kRecord> written{};
  // Since 7 is odd, i * 7 modulo 256 gives no value twice within 230 bytes, so a record read from
  // a wrong place would differ.
  for (size_t i = 0; i < written.size(); ++i) written[i] = static_cast<uint8_t>(i * 7);
  DosFile file;
  ASSERT_EQ(dos_.Rewrite(file, "SCORES.TOP", kRecord), io::kOk);
  // Counts are in records, not bytes: 10 records of 23 make the 230 bytes checked below.
  ASSERT_EQ(dos_.Write(file, written.data(), 10), io::kOk);
  ASSERT_EQ(dos_.Close(file), io::kOk);
  EXPECT_EQ(fs::file_size(base_ / "c" / "SCORES.TOP"), written.size());

  std::array<uint8_t, 10 * kRecord> read{};
  ASSERT_EQ(dos_.Reset(file, "scores.top", kRecord), io::kOk);
  EXPECT_EQ(file.RecordSize(), kRecord);
  ASSERT_EQ(dos_.Read(file, read.data(), 10), io::kOk);
  EXPECT_EQ(read, written);
  // The ten records used up the file, so a further read is a read error and not an empty success.
  EXPECT_EQ(dos_.Read(file, read.data(), 1), io::kDiskReadError);

  // 2.5 records: two whole records land, the half record does not.
  fs::resize_file(base_ / "c" / "SCORES.TOP", 2 * kRecord + kRecord / 2);
  std::array<uint8_t, 3 * kRecord> three;
  // The file now has 2 * 23 + 11 = 57 bytes. The marker shows where delivery stopped: byte 46 was
  // written as 46 * 7 mod 256 = 0x42, so it keeps 0xEE only if the half record was held back.
  three.fill(0xEE);
  ASSERT_EQ(dos_.Reset(file, "SCORES.TOP", kRecord), io::kOk);
  EXPECT_EQ(dos_.Read(file, three.data(), 3), io::kDiskReadError);
  EXPECT_TRUE(std::equal(three.begin(), three.begin() + 2 * kRecord, written.begin()));
  EXPECT_EQ(three[2 * kRecord], 0xEE);

  // Starts at a value no call here can give, so a BlockRead that left the count alone would be
  // noticed.
  uint32_t done = 99;
  ASSERT_EQ(dos_.Reset(file, "SCORES.TOP", kRecord), io::kOk);
  // With a place for the count, a short read succeeds and tells how many whole records came: 2,
  // then 0 at the leftover half record. Without one, as in the last call, the same shortage is an
  // error.
  EXPECT_EQ(dos_.BlockRead(file, three.data(), 3, &done), io::kOk);
  EXPECT_EQ(done, 2u);
  EXPECT_EQ(dos_.BlockRead(file, three.data(), 3, &done), io::kOk);
  EXPECT_EQ(done, 0u);
  ASSERT_EQ(dos_.Reset(file, "SCORES.TOP", kRecord), io::kOk);
  EXPECT_EQ(dos_.BlockRead(file, three.data(), 3, nullptr), io::kDiskReadError);
}

TEST_F(DosTest, RewriteTruncatesAndNamesNewFilesInUpperCase) {
  const std::array<uint8_t, 65> record{};
  DosFile file;
  ASSERT_EQ(dos_.Rewrite(file, "Krox.Cfg", 65), io::kOk);
  ASSERT_EQ(dos_.Write(file, record.data(), 1), io::kOk);
  ASSERT_EQ(dos_.Close(file), io::kOk);
  // The existing host file was truncated and rewritten, no second one appeared.
  EXPECT_EQ(fs::file_size(base_ / "c" / "krox.cfg"), 65u);
  // Holds on a case-sensitive host only, where a second file of that spelling could exist.
  EXPECT_FALSE(fs::exists(base_ / "c" / "KROX.CFG"));
  // Rewrite and Close with no Write between them leave an empty file: 230 bytes become 0.
  ASSERT_EQ(dos_.Rewrite(file, "KROX.TOP", 23), io::kOk);
  ASSERT_EQ(dos_.Close(file), io::kOk);
  EXPECT_EQ(fs::file_size(base_ / "c" / "KROX.TOP"), 0u);

  // The name is cut to KROXLONG.TOP and made upper case, while the folder is found under its
  // existing host spelling.
  ASSERT_EQ(dos_.Rewrite(file, "games\\kroxlongname.tops", 1), io::kOk);
  ASSERT_EQ(dos_.Close(file), io::kOk);
  EXPECT_TRUE(fs::is_regular_file(base_ / "c" / "GAMES" / "KROXLONG.TOP"));
  EXPECT_EQ(Find("GAMES\\*.*", attr::kArchive), (Names{"KROXLONG.TOP"}));
}

TEST_F(DosTest, FileModesAndOpenFileLimit) {
  std::array<uint8_t, 4> buffer{};
  DosFile file;
  uint32_t done = 0;
  EXPECT_EQ(dos_.Read(file, buffer.data(), 1), io::kFileNotOpen);
  EXPECT_EQ(dos_.Write(file, buffer.data(), 1), io::kFileNotOpen);
  EXPECT_EQ(dos_.Close(file), io::kFileNotOpen);
  ASSERT_EQ(dos_.Reset(file, "KROX.TOP", 1), io::kOk);
  EXPECT_EQ(dos_.Write(file, buffer.data(), 1), io::kNotOpenForOutput);
  // The file is still open from the Reset above; opening it again drops that use and changes its
  // direction, so now reading is what fails.
  ASSERT_EQ(dos_.Rewrite(file, "NEW.DAT", 1), io::kOk);
  EXPECT_EQ(dos_.Read(file, buffer.data(), 1), io::kNotOpenForInput);
  EXPECT_EQ(dos_.BlockRead(file, buffer.data(), 1, &done), io::kNotOpenForInput);
  // A record size of 0 is refused, and the refusal also leaves the file closed although NEW.DAT
  // was open in it. The limit check below relies on that: file must not hold a place of its own.
  EXPECT_EQ(dos_.Reset(file, "KROX.TOP", 0), io::kInvalidAccessMode);
  EXPECT_FALSE(file.IsOpen());

  // Fills every place with separate opens of one file, which shows that the limit counts opens and
  // not distinct names.
  std::vector<DosFile> open(Dos::kMaxOpenFiles);
  for (DosFile& f : open) ASSERT_EQ(dos_.Reset(f, "KROX.TOP", 1), io::kOk);
  EXPECT_EQ(dos_.Reset(file, "KROX.TOP", 1), io::kTooManyOpenFiles);
  {
    // A move hands the place on without freeing or doubling it, so the table stays full until
    // moved goes out of scope.
    DosFile moved = std::move(open.back());  // the moved-from file holds nothing
    EXPECT_FALSE(open.back().IsOpen());
    EXPECT_EQ(dos_.Reset(file, "KROX.TOP", 1), io::kTooManyOpenFiles);
  }  // closed by its destructor
  EXPECT_EQ(dos_.Reset(file, "KROX.TOP", 1), io::kOk);
}

TEST_F(DosTest, WildcardsFollowDosRules) {
  const struct {
    const char* pattern;
    Names expected;
  } cases[] = {
      {"*.TOP", {"INLINK.TOP", "KROX.TOP", "RO.TOP"}},
      {"krox.*", {"KROX.CFG", "KROX.TOP"}},
      {"?", {"X"}},
      {"*", {"X"}},  // no extension
      {"*.", {"X"}},
      {"????.T?P", {"KROX.TOP", "RO.TOP"}},  // "?" also matches the blanks after "RO"
      {"???.T?P", {"RO.TOP"}},
      {"K*X.*", {"KROX.CFG", "KROX.TOP"}},  // what follows "*" counts for nothing
      {"*.*", {"INLINK.TOP", "KROX.CFG", "KROX.TOP", "MIXED.XRL", "RO.TOP", "X"}},
      {"C:\\GAMES\\KROX\\*.*", {"A.TOP"}},
  };
  // The kArchive mask keeps out the folders GAMES and SUB, which "*" and "*." would otherwise
  // match as names without an extension.
  for (const auto& c : cases) EXPECT_EQ(Find(c.pattern, attr::kArchive), c.expected) << c.pattern;
}

TEST_F(DosTest, SearchAttributesDotEntriesAndEnd) {
  // A file search: plain and read-only files only, no directories, no dot entries.
  EXPECT_EQ(Find("GAMES\\*.*", attr::kArchive), Names{});
  // Asking for directories adds them to the plain files and does not narrow the search to them:
  // A.TOP still appears under kDirectory below. Dot entries come along with the directories in any
  // folder but a root.
  EXPECT_EQ(Find("C:\\GAMES\\*.*", attr::kAnyFile), (Names{".", "..", "KROX"}));
  EXPECT_EQ(Find("GAMES\\KROX\\*.*", attr::kDirectory), (Names{".", "..", "A.TOP"}));
  EXPECT_EQ(Find("GAMES\\KROX\\*.*", attr::kReadOnly), (Names{"A.TOP"}));
  // A root has no dot entries.
  EXPECT_EQ(Find("\\*.*", attr::kDirectory), (Names{"GAMES", "INLINK.TOP", "KROX.CFG", "KROX.TOP",
                                                    "MIXED.XRL", "RO.TOP", "SUB", "X"}));

  SearchRec rec;
  ASSERT_EQ(dos_.FindFirst("R*.TOP", attr::kAnyFile, rec), io::kOk);
  EXPECT_EQ(rec.name, "RO.TOP");
  // The missing write permission of the host file shows up as the read-only attribute.
  EXPECT_EQ(rec.attr, attr::kReadOnly | attr::kArchive);
  EXPECT_EQ(rec.size, 2u);
  EXPECT_EQ(dos_.FindNext(rec), io::kNoMoreFiles);
  // Asking again after the end gives the same answer, so a caller may repeat FindNext without
  // harm.
  EXPECT_EQ(dos_.FindNext(rec), io::kNoMoreFiles);
  ASSERT_EQ(dos_.FindFirst("GAMES", attr::kAnyFile, rec), io::kOk);
  EXPECT_EQ(rec.attr, attr::kDirectory);
  // rec still holds the GAMES result from before; a failed FindFirst must not leave a search in it
  // that FindNext could continue.
  EXPECT_EQ(dos_.FindFirst("NOTHING.*", attr::kAnyFile, rec), io::kNoMoreFiles);
  EXPECT_EQ(dos_.FindNext(rec), io::kNoMoreFiles);
}

TEST_F(DosTest, SearchGivesSizeAndPackedLocalTime) {
  std::tm when{};
  when.tm_year = 2001 - 1900;
  when.tm_mon = 1;
  when.tm_mday = 3;
  when.tm_hour = 4;
  when.tm_min = 5;
  when.tm_sec = 6;
  // -1 lets mktime work out daylight saving itself, so the file time is 04:05:06 local time in
  // whatever zone the test runs.
  when.tm_isdst = -1;
  const timeval times[2] = {{mktime(&when), 0}, {mktime(&when), 0}};
  ASSERT_EQ(utimes((base_ / "c" / "KROX.TOP").c_str(), times), 0);
  SearchRec rec;
  ASSERT_EQ(dos_.FindFirst("KROX.TOP", attr::kArchive, rec), io::kOk);
  EXPECT_EQ(rec.size, 230u);
  // The year counts from 1980 and the month from 1, unlike tm_mon: 21 * 512 + 2 * 32 + 3 = 10819.
  // Seconds are stored halved, so the time is 4 * 2048 + 5 * 32 + 3 = 8355; an odd second would be
  // lost. The date takes the upper 16 bits.
  const uint32_t date = (2001 - 1980) << 9 | 2 << 5 | 3;
  const uint32_t time = 4 << 11 | 5 << 5 | 6 / 2;
  EXPECT_EQ(rec.time, date << 16 | time);
}

TEST_F(DosTest, CurrentDirectoryPerDrive) {
  EXPECT_EQ(dos_.CurrentDirectory(), "C:\\");
  ASSERT_EQ(dos_.ChDir("games\\krox"), io::kOk);
  EXPECT_EQ(dos_.CurrentDirectory(), "C:\\GAMES\\KROX");
  DosFile file;
  EXPECT_EQ(dos_.Reset(file, "A.TOP", 1), io::kOk);
  // A leading backslash starts at the root of the drive, whatever the current directory; the name
  // before it was relative.
  EXPECT_EQ(dos_.Reset(file, "\\KROX.TOP", 1), io::kOk);
  ASSERT_EQ(dos_.ChDir(".."), io::kOk);
  EXPECT_EQ(dos_.CurrentDirectory(), "C:\\GAMES");
  EXPECT_EQ(dos_.Reset(file, "C:KROX\\A.TOP", 1), io::kOk);  // relative to C:'s directory

  // A drive letter in ChDir makes that drive current; C: keeps its own directory.
  ASSERT_EQ(dos_.ChDir("A:\\"), io::kOk);
  EXPECT_EQ(dos_.CurrentDrive(), 'A');
  EXPECT_EQ(dos_.CurrentDirectory(), "A:\\");
  EXPECT_EQ(dos_.Reset(file, "DATA.TOP", 1), io::kOk);
  // C: is no longer current but keeps GAMES as its directory, so the name without a backslash
  // after the colon still means C:\GAMES\KROX\A.TOP.
  EXPECT_EQ(dos_.Reset(file, "C:KROX\\A.TOP", 1), io::kOk);
  ASSERT_EQ(dos_.SetCurrentDrive('C'), io::kOk);
  EXPECT_EQ(dos_.CurrentDirectory(), "C:\\GAMES");
  ASSERT_EQ(dos_.ChDir("/"), io::kOk);
  EXPECT_EQ(dos_.CurrentDirectory(), "C:\\");
  // A failed ChDir leaves the directory as it was.
  EXPECT_EQ(dos_.ChDir("NOPE"), io::kPathNotFound);
  EXPECT_EQ(dos_.CurrentDirectory(), "C:\\");
}

TEST_F(DosTest, EraseRemovesAFileAndAProbeLeavesNothing) {
  EXPECT_EQ(dos_.Erase("mixed.xrl"), io::kOk);
  EXPECT_FALSE(fs::exists(base_ / "c" / "Mixed.Xrl"));
  EXPECT_EQ(Find("MIXED.XRL", attr::kAnyFile), Names{});
  EXPECT_EQ(dos_.Erase("MIXED.XRL"), io::kFileNotFound);

  // Opening and closing without a Write is enough to create the file, under its upper-case name;
  // the Erase must then remove that same file.
  DosFile probe;
  ASSERT_EQ(dos_.Rewrite(probe, "C:\\Test.dat", 1), io::kOk);
  ASSERT_EQ(dos_.Close(probe), io::kOk);
  EXPECT_TRUE(fs::exists(base_ / "c" / "TEST.DAT"));
  EXPECT_EQ(dos_.Erase("C:\\TEST.DAT"), io::kOk);
  EXPECT_FALSE(fs::exists(base_ / "c" / "TEST.DAT"));
}

TEST_F(DosTest, LinksInsideTheDriveAreFollowedAndAWriteKeepsThem) {
  const fs::path c = base_ / "c";
  // canonical resolves links in the temporary path itself, so the absolute target is spelled with
  // the real path of the drive root.
  fs::create_symlink(fs::canonical(c) / "KROX.TOP", c / "ABS.TOP");  // absolute, inside
  fs::create_symlink("GAMES/KROX", c / "DIRLINK");                   // a folder
  fs::create_symlink("sub/../GAMES/./KROX/A.TOP", c / "DOTS.TOP");
  fs::create_symlink("LOOP2.TOP", c / "LOOP1.TOP");  // a loop: unseen
  fs::create_symlink("LOOP1.TOP", c / "LOOP2.TOP");
  // The end of this path lies in the drive, but its first step leaves it, and that alone makes the
  // link invisible.
  fs::create_symlink("../c/KROX.TOP", c / "ROUND.TOP");         // out and back in: unseen
  fs::create_symlink(base_ / "OUTSIDE.TXT", c / "ABSOUT.TXT");  // absolute, outside
  EXPECT_EQ(Find("*.*", attr::kAnyFile),
            (Names{"ABS.TOP", "DIRLINK", "DOTS.TOP", "GAMES", "INLINK.TOP", "KROX.CFG", "KROX.TOP",
                   "MIXED.XRL", "RO.TOP", "SUB", "X"}));
  DosFile file;
  EXPECT_EQ(dos_.Reset(file, "DIRLINK\\A.TOP", 1), io::kOk);
  EXPECT_EQ(dos_.Reset(file, "DOTS.TOP", 1), io::kOk);
  EXPECT_EQ(dos_.ChDir("DIRLINK"), io::kOk);
  // The current directory keeps the name of the link and not that of the folder it points to.
  EXPECT_EQ(dos_.CurrentDirectory(), "C:\\DIRLINK");
  EXPECT_EQ(dos_.ChDir("\\"), io::kOk);

  // Writing through a link replaces its target; the link stays a link.
  ASSERT_EQ(dos_.Rewrite(file, "ABS.TOP", 5), io::kOk);
  // One record of 5 bytes: KROX.TOP, the target, shrinks from 230 bytes to 5.
  ASSERT_EQ(dos_.Write(file, "12345", 1), io::kOk);
  ASSERT_EQ(dos_.Close(file), io::kOk);
  EXPECT_TRUE(fs::is_symlink(c / "ABS.TOP"));
  EXPECT_EQ(fs::file_size(c / "KROX.TOP"), 5u);
  // Here the link is a folder in the middle of the path, and the write still lands in the file of
  // the real folder.
  ASSERT_EQ(dos_.Rewrite(file, "DIRLINK\\A.TOP", 3), io::kOk);
  ASSERT_EQ(dos_.Write(file, "abc", 1), io::kOk);
  ASSERT_EQ(dos_.Close(file), io::kOk);
  EXPECT_EQ(fs::file_size(c / "GAMES" / "KROX" / "A.TOP"), 3u);
  // Erasing a link removes the link, not its target.
  EXPECT_EQ(dos_.Erase("INLINK.TOP"), io::kOk);
  // symlink_status looks at the link itself; a plain exists would follow it and ask about the
  // target.
  EXPECT_FALSE(fs::exists(fs::symlink_status(c / "INLINK.TOP")));
  EXPECT_TRUE(fs::exists(c / "KROX.TOP"));
  // Names taken unseen by links out are left alone.
  EXPECT_EQ(dos_.Rewrite(file, "ABSOUT.TXT", 1), io::kAccessDenied);
  // Rewrite and Erase answer differently for such names: a lookup does not see the link, so there
  // is no file to erase, but its host name is taken, so no new file may be made there.
  EXPECT_EQ(dos_.Rewrite(file, "LOOP1.TOP", 1), io::kAccessDenied);
  EXPECT_EQ(dos_.Erase("ABSOUT.TXT"), io::kFileNotFound);
  std::ifstream outside(base_ / "OUTSIDE.TXT");
  std::string content;
  outside >> content;
  EXPECT_EQ(content, "secret");
}

}  // namespace
}  // namespace krox
