// The emulated DOS: drives mounted on host directories, the current drive and
// directory, typed and untyped files with I/O result codes, directory searches,
// erasing and the drive map. The program sees nothing outside its drives.
//
// DOS names inside a drive are 8.3 names matched case-insensitively; a host name
// that is no valid 8.3 name is not seen (no aliases), nor is a symbolic link that
// leads out of the drive or anything that is neither a plain file nor a directory.
// New files get their name in upper case, a longer name cut to 8.3 as DOS does.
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
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace krox {

// I/O result codes (0 is success).
namespace io {
inline constexpr uint16_t kOk = 0, kFileNotFound = 2, kPathNotFound = 3, kTooManyOpenFiles = 4,
                          kAccessDenied = 5, kInvalidHandle = 6, kInvalidAccessMode = 12,
                          kInvalidDrive = 15,
                          kNoMoreFiles = 18, kDiskReadError = 100, kDiskWriteError = 101,
                          kFileNotOpen = 103, kNotOpenForInput = 104, kNotOpenForOutput = 105,
                          kWriteProtected = 150, kDriveNotReady = 152;
}

// File attribute bits.
namespace attr {
inline constexpr uint8_t kReadOnly = 0x01, kHidden = 0x02, kSystem = 0x04, kVolumeLabel = 0x08,
                         kDirectory = 0x10, kArchive = 0x20, kAnyFile = 0x3F;
}

// One open file. Move-only; an open file is closed when it is destroyed.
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
  // Closes the host file, if any, and frees its slot; false when the host's close failed.
  bool Release();

  int fd_ = -1;
  uint16_t recordSize_ = 1;
  bool forOutput_ = false;
  // The open-file count of the Dos that opened this file (it may be gone before us).
  std::shared_ptr<int> openCount_;
};

// A directory search in progress (FindFirst/FindNext) and the entry it found last.
struct SearchRec {
  std::string name;  // DOS name, upper case, "NAME.EXT"
  uint8_t attr = 0;
  uint32_t size = 0;
  uint32_t time = 0;  // DOS packed date and time
  // The entries still to deliver, the next one last.
  std::vector<SearchRec> pending;
};

class Dos {
 public:
  Dos();
  ~Dos();

  // --- drives ---
  // Mounts drive `letter` (A-Z) at a host directory, as its root. On a write-protected
  // drive every create, write and erase gives 150. Mounting again replaces the drive.
  void Mount(char letter, std::string hostDir, bool writeProtected = false);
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
  // Creates a file or truncates an existing one, for writing (Rewrite).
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
  uint16_t Close(DosFile& file);
  uint16_t Erase(std::string_view name);

  // --- directory search with attribute masks: entries with hidden, system, volume
  // or directory bits are found only when the mask asks for them ---
  uint16_t FindFirst(std::string_view pattern, uint8_t attributes, SearchRec& rec);
  uint16_t FindNext(SearchRec& rec);

  // The host path of a DOS name, if its drive is mounted and its directory exists;
  // the file itself need not exist (then: where Rewrite would create it). For tests
  // and tools; the program never needs it.
  std::optional<std::string> HostPath(std::string_view name) const;

  // At most this many files are open at once (error 4 beyond).
  static constexpr int kMaxOpenFiles = 15;

 private:
  struct Drive {
    std::string hostRoot;  // the host directory, symbolic links resolved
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

  std::vector<std::optional<Drive>> drives_;  // 26, A to Z; empty: not in the drive map
  char currentDrive_ = 'C';  // changed by SetCurrentDrive and ChDir
  std::shared_ptr<int> openCount_;  // files open now, shared with each open DosFile
};

}  // namespace krox
