// SPDX-License-Identifier: GPL-2.0-or-later
// The emulated DOS: drives mounted on host directories, the current drive and
// directory, typed and untyped files with I/O result codes, directory searches,
// erasing and the drive map. The program sees nothing outside its drives.
//
// DOS names inside a drive are 8.3 names matched case-insensitively; a host name
// that is no valid 8.3 name is not seen (no aliases), nor is a symbolic link that
// leads out of the drive (or climbs above its root on the way) or anything that is
// neither a plain file nor a directory. Every host access goes name by name from a
// handle of the drive root with no link followed by the host, so that no link
// swapped in while the program runs can lead it out of a drive.
// New files get their name in upper case, a longer name cut to 8.3 as DOS does.
//
// Rewrite never touches the file it replaces until Close: the records go into a new
// host file next to it, under a name that is no 8.3 name (so DOS never sees it), and
// a successful Close flushes that file to the disk and renames it over the old one.
// A failed write or flush, or a file destroyed without Close (a run-time error, the
// program stopped), leaves the old file as it was and removes the new one. A file
// with several host names (hard links) gets a new file under the name written; its
// other names keep the old one.
//
// Choices where DOS leaves room:
// - A name with characters DOS refuses (blank, + , ; = [ ] and the like, or bytes
//   above 127), with two dots or with wildcards gives 3 (path not found).
// - A drive that is not mounted gives 15 for SetCurrentDrive and ChDir and 3 for
//   file operations and searches; a drive without a disk gives 152 for every access.
// - FindFirst with no match gives 18, like FindNext at the end; 3 when the
//   directory is missing.
// - ChDir with a drive letter also makes that drive the current one.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/HostFd.h"

namespace krox {

// I/O result codes (0 is success).
namespace io {
inline constexpr uint16_t kOk = 0, kFileNotFound = 2, kPathNotFound = 3, kTooManyOpenFiles = 4,
                          kAccessDenied = 5, kInvalidHandle = 6, kInvalidAccessMode = 12,
                          kInvalidDrive = 15, kNoMoreFiles = 18, kDiskReadError = 100,
                          kDiskWriteError = 101, kFileNotOpen = 103, kNotOpenForInput = 104,
                          kNotOpenForOutput = 105, kWriteProtected = 150, kDriveNotReady = 152;
}

// File attribute bits.
namespace attr {
inline constexpr uint8_t kReadOnly = 0x01, kHidden = 0x02, kSystem = 0x04, kVolumeLabel = 0x08,
                         kDirectory = 0x10, kArchive = 0x20, kAnyFile = 0x3F;
}

// One open file. Move-only; an open file is closed when it is destroyed (a file
// being written is then dropped, see Rewrite).
class DosFile {
 public:
  DosFile() = default;
  DosFile(DosFile&&) noexcept;
  DosFile& operator=(DosFile&&) noexcept;
  DosFile(const DosFile&) = delete;
  DosFile& operator=(const DosFile&) = delete;
  ~DosFile();

  bool IsOpen() const { return fd_ >= 0; }
  uint16_t RecordSize() const { return recordSize_; }

 private:
  friend class Dos;
  // Where a file opened by Rewrite goes once it is closed.
  struct Replacement {
    int dirFd = -1;             // the host folder of both names, open while the file is
    std::string tempName;       // the host name being written
    std::string targetName;     // the host name it replaces or takes at Close
    bool targetExists = false;  // an old file is replaced; else the name must stay free
    bool writeFailed = false;   // a write failed: Close keeps the old file
    std::string dosPath;        // for the watch
  };
  // Closes the host file, if any, and frees its slot; false when the host's close
  // failed. A file being written is dropped: its temporary is removed.
  bool Release();

  int fd_ = -1;
  uint16_t recordSize_ = 1;
  bool forOutput_ = false;
  std::optional<Replacement> replacement_;  // files opened by Rewrite
  // The open-file count of the Dos that opened this file (it may be gone before us).
  std::shared_ptr<int> openCount_;
};

// A directory search in progress (FindFirst/FindNext) and the entry it found last.
namespace dosfs {
struct Search;  // DosHost.h
}

struct SearchRec {
  std::string name;  // DOS name, upper case, "NAME.EXT"
  uint8_t attr = 0;
  uint32_t size = 0;
  uint32_t time = 0;  // DOS packed date and time
  // Where the search stands: the names still to look at, each looked at only when
  // its turn comes.
  std::shared_ptr<dosfs::Search> search;
};

// Sees the program's file accesses: the run's recorder, or a replay that puts the
// recorded content of each file in place before the program reads it. Paths are
// whole DOS paths ("C:\LEVELS\KROX.LEV"); `index` counts the opens for reading of
// the run, from 0.
class DosWatch {
 public:
  virtual ~DosWatch() = default;
  // Before a file is opened for reading, with the host folder that holds it and the
  // host name it has or would have there; true when the file was put in place
  // (the path is then looked up again).
  virtual bool BeforeRead(uint32_t /*index*/, const std::string& /*dosPath*/, int /*folderFd*/,
                          const std::string& /*hostName*/) {
    return false;
  }
  // The file is open for reading as host file `fd` (at its start).
  virtual void Opened(uint32_t /*index*/, const std::string& /*dosPath*/, int /*fd*/) {}
  // A file written was put in place as `name` in the host folder `dirFd`.
  virtual void Written(const std::string& /*dosPath*/, int /*dirFd*/, const std::string& /*name*/) {
  }
  virtual void Erased(const std::string& /*dosPath*/) {}
};

class Dos {
 public:
  Dos();
  ~Dos();

  // Who sees the file accesses (null: nobody). Set before the program runs.
  DosWatch* watch = nullptr;

  // --- drives ---
  // Mounts drive `letter` (A-Z) at a host directory, as its root. On a write-protected
  // drive every create, write and erase gives 150. Mounting again replaces the drive.
  void Mount(char letter, std::string hostDir, bool writeProtected = false);
  // Mounts the drive on another host directory, its current directory kept (a
  // resumed run goes from the copy it caught up on to the player's folder).
  void Remount(char letter, std::string hostDir);
  // A drive that exists in the drive map but has no disk (drive not ready).
  void MountNoDisk(char letter);
  // The drive map query (interrupt 21h, 440Eh): false when DOS would answer 15.
  bool DriveExists(char letter) const;
  uint16_t SetCurrentDrive(char letter);
  char CurrentDrive() const { return currentDrive_; }
  // The current directory of the current drive as DOS gives it: "C:\" or "C:\GAMES\KROX".
  std::string CurrentDirectory() const;
  uint16_t ChDir(std::string_view path);

  // --- files; `name` is a DOS path, absolute ("C:\X\Y.TOP"), drive-relative or relative ---
  // Opens an existing file for reading with the given record size (Reset).
  uint16_t Reset(DosFile& file, std::string_view name, uint16_t recordSize);
  // Creates a file or truncates an existing one, for writing (Rewrite). The old file
  // stays as it was until a successful Close replaces it (see above).
  uint16_t Rewrite(DosFile& file, std::string_view name, uint16_t recordSize);
  // Reads `count` whole records; fewer than that available is error 100. The whole
  // records before the end of the file land in `records`, the bytes of a trailing
  // partial record do not, and the file then stands at its end.
  uint16_t Read(DosFile& file, void* records, uint32_t count);
  // Reads up to `count` records; `done` receives how many whole records came, and a
  // short read is no error. Without `done` a short read is error 100. As under DOS,
  // the bytes of a trailing partial record land in `records` as well.
  uint16_t BlockRead(DosFile& file, void* records, uint32_t count, uint32_t* done);
  // Writes `count` records; a short write (disk full) is error 101.
  uint16_t Write(DosFile& file, const void* records, uint32_t count);
  // Closes a file. A file opened by Rewrite is flushed and put in its place here;
  // when an earlier write, the flush or the rename failed, the old file stays and
  // the result is 101 (150 on a write-protected medium).
  uint16_t Close(DosFile& file);
  uint16_t Erase(std::string_view name);

  // An advisory lock (flock) on the host folder that holds the file `name`, held
  // until the returned handle goes: two programs that read, merge and write the same
  // file take turns. The folder is locked, not the file, since a save puts a new
  // file in the old one's place. Waits at most kLockWaitMs for another holder, then
  // goes on unlocked (as where the host has no locks), so that a lock never left
  // free cannot hang the program.
  dosfs::HostFd LockFolderOf(std::string_view name) const;
  static constexpr int kLockWaitMs = 5000;

  // --- directory search with attribute masks: entries with hidden, system, volume
  // or directory bits are found only when the mask asks for them ---
  uint16_t FindFirst(std::string_view pattern, uint8_t attributes, SearchRec& rec);
  uint16_t FindNext(SearchRec& rec);

  // The host path of a DOS name, if its drive is mounted and its directory exists;
  // the file itself need not exist (then: where Rewrite would create it). For tests
  // and tools; the program never needs it.
  std::optional<std::string> HostPath(std::string_view name) const;

  // The host's reason for the last failed write, creation or close of a file
  // ("No space left on device"); empty when none failed yet.
  std::string LastHostReason() const;

  // At most this many files are open at once (error 4 beyond).
  static constexpr int kMaxOpenFiles = 15;

  // --- test hook: host faults on demand, for tests of what a failed save leaves ---
  struct Faults {
    // Writes fail as on a full disk once this many more bytes have been written,
    // over all files (0: the disk is full now); nullopt: no limit.
    std::optional<uint64_t> bytesUntilFull;
    // The flush of a file at Close fails, as on a disk that fails late.
    bool flushFails = false;
  };
  void InjectFaults(const Faults& faults) { faults_ = faults; }

  // --- host hook: called now and then while a long folder is read (the headless
  // host's watchdog counts it as a sign of life) ---
  void SetProgressHook(std::function<void()> hook) { progress_ = std::move(hook); }

 private:
  struct Drive {
    std::string hostRoot;  // the host directory, symbolic links resolved
    dosfs::HostFd rootFd;  // ... opened at Mount (an O_PATH handle)
    bool hasDisk = false;
    bool writeProtected = false;
    std::vector<std::string> currentDir;  // DOS names below the root, {"GAMES", "KROX"}
  };
  // What a path names: a file (the last component an 8.3 name), a directory (every
  // component a directory), or a search pattern (the last component with wildcards).
  enum class PathKind { File, Directory, Pattern };
  struct Resolved;  // defined in DosPaths.cpp
  uint16_t Resolve(std::string_view name, PathKind kind, Resolved& out) const;
  uint16_t Open(DosFile& file, std::string_view name, uint16_t recordSize, bool forOutput);
  // Starts writing a file of folder `dir`: a new temporary that Close puts in the
  // place of `targetName` (an existing file, or a name that must still be free).
  uint16_t BeginReplacement(DosFile& file, dosfs::HostFd dir, const std::string& targetName,
                            bool targetExists, uint16_t recordSize, std::string dosPath);
  // The whole DOS path of a resolved file.
  static std::string DosPathOf(const Resolved& resolved);
  // Makes `file` hold the open host file `fd` and counts it.
  void Attach(DosFile& file, int fd, uint16_t recordSize, bool forOutput);

  std::vector<std::optional<Drive>> drives_;  // 26, A to Z; empty: not in the drive map
  char currentDrive_ = 'C';                   // changed by SetCurrentDrive and ChDir
  std::shared_ptr<int> openCount_;            // files open now, shared with each open DosFile
  Faults faults_;                             // none unless a test injects some
  uint32_t readsOpened_ = 0;                  // opens for reading so far (DosWatch)
  std::function<void()> progress_;            // see SetProgressHook
  int lastHostError_ = 0;                     // errno of the last failed write, see LastHostReason
};

}  // namespace krox
