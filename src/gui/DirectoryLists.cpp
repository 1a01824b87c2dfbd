// SPDX-License-Identifier: GPL-2.0-or-later
// What the file selector needs from the file system, without any drawing: the drives,
// the file and directory lists, and the moves of its location (a typed pattern, a
// subdirectory, the parent, another drive). The process's current directory is
// never changed; every path is built from Drive, Dir and FileName.
#include <set>

#include "game/Program.h"

namespace krox {

namespace {
constexpr int kDriveCount = 26;
constexpr char kNoDrive = ' ';
constexpr std::string_view kParentEntry = "[..]";
// The probe's file, and the family of names it falls back on when a file of that
// name is already there: TEST1.DAT, TEST2.DAT ... TEST9999.DAT.
constexpr std::string_view kProbeName = "TEST.DAT";
constexpr std::string_view kProbeBase = "TEST", kProbeExtension = ".DAT";
constexpr int kProbeAlternatives = 9999;
}  // namespace

void Program::FindDrives() {
  DriveLetters[0] = kNoDrive;
  for (int i = 1; i <= kDriveCount; ++i) {
    // A drive that shares its device with another (A: and B: on one floppy) is
    // listed as well: only "invalid drive" leaves a drive out.
    DriveLetters[i] = DriveMapQuery(i) == io::kInvalidDrive ? kNoDrive : static_cast<char>(64 + i);
  }
}

void Program::ReadFiles(std::string_view pattern) {
  for (std::string& entry : FileList) entry.clear();
  FileCount = 0;
  // The archive attribute finds every ordinary file, with or without its archive bit,
  // and no hidden or system file, directory or label.
  SearchRec rec;
  uint16_t result = dos().FindFirst(pattern, attr::kArchive, rec);
  while (FileCount < kMaxFiles && result == io::kOk) {
    FileList[++FileCount] = rec.name;
    result = dos().FindNext(rec);
  }
}

void Program::ReadDirs(std::string_view path) {
  for (std::string& entry : DirList) entry.clear();
  DirCount = 0;
  SearchRec rec;
  uint16_t result = dos().FindFirst(std::string(path) + "*.*", attr::kAnyFile, rec);
  while (DirCount < kMaxDirs && result == io::kOk) {
    if (rec.name == "..") {
      DirList[++DirCount] = kParentEntry;
    } else if ((rec.attr & attr::kDirectory) != 0 && rec.name != ".") {
      DirList[++DirCount] = rec.name;
    }
    result = dos().FindNext(rec);
  }
  for (int i = 1; i <= kDriveCount && DirCount < kMaxDirs; ++i) {
    if (DriveLetters[i] != kNoDrive) DirList[++DirCount] = std::string{'[', DriveLetters[i], ']'};
  }
}

bool Program::HasWildcard(std::string_view text) {
  return text.find_first_of("*?") != std::string_view::npos;
}

void Program::ApplyPattern(std::string_view text) {
  const bool hasDrive = text.size() >= 2 && text[1] == ':';
  if (hasDrive) Drive = std::string(text.substr(0, 2)) + "\\";
  // The characters up to and including the last backslash; without one, the drive
  // letter and colon ("A:*.TOP" has the pattern "*.TOP").
  const size_t lastSlash = text.rfind('\\');
  const size_t head = lastSlash != std::string_view::npos ? lastSlash + 1 : hasDrive ? 2 : 0;
  FileName = std::string(text.substr(head));
  // A typed path always starts at the root of the named drive; without a drive the
  // path's directories are dropped and only the pattern changes.
  if (text.size() >= 3 && text[2] == '\\') {
    Dir = std::string(text.substr(3, head - 3));
  } else if (hasDrive) {
    Dir = head > 2 ? std::string(text.substr(2, head - 2)) : std::string();
  }
}

void Program::EnterEntry(std::string_view entry) {
  if (entry.empty()) return;
  if (entry.front() != '[') {
    Dir += entry;
    Dir += '\\';
  } else if (entry.size() == 3) {
    // A drive is taken only when a file can be made in its root; otherwise nothing
    // changes and nothing is said.
    if (ProbeDrive(entry[1])) {
      Drive = std::string{entry[1], ':', '\\'};
      Dir.clear();
    }
  } else if (entry == kParentEntry) {
    // Back to the backslash before the last component's own closing one.
    const size_t cut = Dir.size() >= 2 ? Dir.rfind('\\', Dir.size() - 2) : std::string::npos;
    Dir = cut == std::string::npos ? std::string() : Dir.substr(0, cut + 1);
  }
}

bool Program::ProbeDrive(char letter) {
  const std::string root{letter, ':', '\\'};
  // The names in the root that the probe must leave alone: every entry that a
  // search for TEST*.DAT finds, files, directories and labels alike.
  std::set<std::string> taken;
  SearchRec rec;
  const std::string family = root + std::string(kProbeBase) + "*" + std::string(kProbeExtension);
  for (uint16_t r = dos().FindFirst(family, attr::kAnyFile, rec); r == io::kOk;
       r = dos().FindNext(rec)) {
    taken.insert(rec.name);
  }
  std::string name(kProbeName);
  for (int n = 1; taken.contains(name); ++n) {
    if (n > kProbeAlternatives) return false;
    name = std::string(kProbeBase) + std::to_string(n) + std::string(kProbeExtension);
  }
  // Rewrite makes a new file with an exclusive create when the name is not in the
  // directory: whatever the host keeps under that name unseen is not touched either.
  DosFile file;
  if (dos().Rewrite(file, root + name, 1) != io::kOk) return false;
  if (const uint16_t e = dos().Close(file)) RunError(e);
  if (const uint16_t e = dos().Erase(root + name)) RunError(e);
  return true;
}

}  // namespace krox
