// SPDX-License-Identifier: GPL-2.0-or-later
// Files written by the emulated DOS replace the old file only at a successful Close:
// faults at any byte, a failed flush, a file dropped without Close leave the old one.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TestGame.h"
#include "platform/Dos.h"

namespace krox {
namespace {

namespace fs = std::filesystem;

class DosReplaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Put("Krox.Top", kOld);
    dos_.Mount('C', dir_.str());
    ASSERT_EQ(dos_.SetCurrentDrive('C'), io::kOk);
  }
  void Put(const std::string& name, const std::string& content) {
    std::ofstream(dir_.path() / name, std::ios::binary) << content;
  }
  std::string Get(const std::string& name) {
    std::ifstream in(dir_.path() / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Every host name in the folder: no temporary may be left behind.
  std::vector<std::string> HostNames() {
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(dir_.path())) {
      names.push_back(item.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  // Writes `content` to `name` in records of 10 bytes; the result of the Close.
  uint16_t Save(const std::string& name, const std::string& content) {
    DosFile file;
    if (const uint16_t r = dos_.Rewrite(file, name, 10)) return r;
    for (size_t at = 0; at < content.size(); at += 10) {
      if (const uint16_t r = dos_.Write(file, content.data() + at, 1)) return r;
    }
    return dos_.Close(file);
  }

  static inline const std::string kOld = std::string(30, 'o');
  static inline const std::string kNew = std::string(40, 'n');
  test::TempDir dir_;
  Dos dos_;
};

TEST_F(DosReplaceTest, TheOldFileStaysUntilCloseAndTheTemporaryIsUnseen) {
  DosFile file;
  ASSERT_EQ(dos_.Rewrite(file, "KROX.TOP", 10), io::kOk);
  ASSERT_EQ(dos_.Write(file, kNew.data(), 4), io::kOk);
  // Meanwhile DOS sees the old file only, and the old content reads back.
  SearchRec rec;
  ASSERT_EQ(dos_.FindFirst("*.*", attr::kAnyFile, rec), io::kOk);
  EXPECT_EQ(rec.name, "KROX.TOP");
  EXPECT_EQ(rec.size, kOld.size());
  EXPECT_EQ(dos_.FindNext(rec), io::kNoMoreFiles);
  DosFile reader;
  std::string read(30, '\0');
  ASSERT_EQ(dos_.Reset(reader, "KROX.TOP", 30), io::kOk);
  EXPECT_EQ(dos_.Read(reader, read.data(), 1), io::kOk);
  EXPECT_EQ(read, kOld);
  EXPECT_EQ(HostNames().size(), 2u);  // the old file and the temporary

  ASSERT_EQ(dos_.Close(file), io::kOk);
  EXPECT_EQ(Get("Krox.Top"), kNew);  // under its old host name
  EXPECT_EQ(HostNames(), std::vector<std::string>{"Krox.Top"});
}

TEST_F(DosReplaceTest, AHardLinkedFileKeepsItsOtherNameAsItWas) {
  fs::create_hard_link(dir_.path() / "Krox.Top", dir_.path() / "OTHER.TOP");
  ASSERT_EQ(Save("KROX.TOP", kNew), io::kOk);
  EXPECT_EQ(Get("Krox.Top"), kNew);
  EXPECT_EQ(Get("OTHER.TOP"), kOld);
}

TEST_F(DosReplaceTest, TheNewFileKeepsTheOldPermissions) {
  fs::permissions(dir_.path() / "Krox.Top",
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_EQ(Save("KROX.TOP", kNew), io::kOk);
  EXPECT_EQ(fs::status(dir_.path() / "Krox.Top").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(DosReplaceTest, AFullDiskAtAnyByteKeepsTheOldFile) {
  for (uint64_t n = 0; n <= kNew.size(); ++n) {
    Dos::Faults full;
    full.bytesUntilFull = n;
    dos_.InjectFaults(full);
    DosFile file;
    ASSERT_EQ(dos_.Rewrite(file, "KROX.TOP", 10), io::kOk);
    uint16_t failed = io::kOk;
    for (size_t at = 0; at < kNew.size() && failed == io::kOk; at += 10) {
      failed = dos_.Write(file, kNew.data() + at, 1);
    }
    const uint16_t closed = dos_.Close(file);
    if (n < kNew.size()) {
      EXPECT_EQ(failed, io::kDiskWriteError) << n;
      EXPECT_EQ(closed, io::kDiskWriteError) << n;  // nothing saved: no success
      EXPECT_EQ(Get("Krox.Top"), kOld) << n;
    } else {
      EXPECT_EQ(failed, io::kOk);
      EXPECT_EQ(closed, io::kOk);
      EXPECT_EQ(Get("Krox.Top"), kNew);
    }
    EXPECT_EQ(HostNames(), std::vector<std::string>{"Krox.Top"}) << n;
    Put("Krox.Top", kOld);
  }
}

TEST_F(DosReplaceTest, AFailedFlushOrAFileDroppedWithoutCloseKeepsTheOldFile) {
  Dos::Faults flush;
  flush.flushFails = true;
  dos_.InjectFaults(flush);
  EXPECT_EQ(Save("KROX.TOP", kNew), io::kDiskWriteError);
  EXPECT_EQ(Save("NEW.TOP", kNew), io::kDiskWriteError);
  dos_.InjectFaults({});
  {
    DosFile file;
    ASSERT_EQ(dos_.Rewrite(file, "KROX.TOP", 10), io::kOk);
    ASSERT_EQ(dos_.Write(file, kNew.data(), 4), io::kOk);
    DosFile moved = std::move(file);  // moving hands the temporary on, not drops it
    EXPECT_EQ(HostNames().size(), 2u);
    DosFile other;
    ASSERT_EQ(dos_.Rewrite(other, "OTHER.TOP", 10), io::kOk);
    other = std::move(moved);  // a file overwritten by another is dropped
    EXPECT_EQ(HostNames().size(), 2u);
  }  // dropped: the program stopped before it closed its files
  EXPECT_EQ(Get("Krox.Top"), kOld);
  EXPECT_EQ(HostNames(), std::vector<std::string>{"Krox.Top"});
  // A reopened file drops what was written so far as well.
  DosFile file;
  ASSERT_EQ(dos_.Rewrite(file, "KROX.TOP", 10), io::kOk);
  ASSERT_EQ(dos_.Write(file, kNew.data(), 4), io::kOk);
  ASSERT_EQ(dos_.Reset(file, "KROX.TOP", 10), io::kOk);
  EXPECT_EQ(Get("Krox.Top"), kOld);
  EXPECT_EQ(HostNames(), std::vector<std::string>{"Krox.Top"});
}

TEST_F(DosReplaceTest, ANewNameTakenUnseenMeanwhileIsLeftAlone) {
  DosFile file;
  ASSERT_EQ(dos_.Rewrite(file, "NEW.TOP", 10), io::kOk);
  ASSERT_EQ(dos_.Write(file, kNew.data(), 4), io::kOk);
  fs::create_symlink("/nonexistent/target", dir_.path() / "NEW.TOP");
  EXPECT_EQ(dos_.Close(file), io::kDiskWriteError);
  EXPECT_TRUE(fs::is_symlink(dir_.path() / "NEW.TOP"));
  EXPECT_EQ(HostNames(), (std::vector<std::string>{"Krox.Top", "NEW.TOP"}));
  // A second save to the same name while the first is open: the last Close wins.
  DosFile first, second;
  ASSERT_EQ(dos_.Rewrite(first, "KROX.TOP", 10), io::kOk);
  ASSERT_EQ(dos_.Rewrite(second, "KROX.TOP", 10), io::kOk);
  ASSERT_EQ(dos_.Write(first, kNew.data(), 1), io::kOk);
  ASSERT_EQ(dos_.Write(second, kNew.data(), 2), io::kOk);
  EXPECT_EQ(dos_.Close(first), io::kOk);
  EXPECT_EQ(dos_.Close(second), io::kOk);
  EXPECT_EQ(Get("Krox.Top"), std::string(20, 'n'));
}

}  // namespace
}  // namespace krox
