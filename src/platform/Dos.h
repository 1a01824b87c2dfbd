// The emulated DOS: drives mounted on host directories, the current drive and
// directory, typed and untyped files with I/O result codes, directory searches,
// erasing and the drive map. The program sees nothing outside its drives.
//
// DOS names inside a drive are 8.3 names matched case-insensitively; a host name
// that is no valid 8.3 name is not seen. New files get their name in upper case.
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
                          kAccessDenied = 5, kInvalidHandle = 6, kInvalidDrive = 15,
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
  int fd_ = -1;
  uint16_t recordSize_ = 1;
  bool forOutput_ = false;
};

// A directory search in progress (FindFirst/FindNext) and the entry it found last.
struct SearchRec {
  std::string name;  // DOS name, upper case, "NAME.EXT"
  uint8_t attr = 0;
  uint32_t size = 0;
  uint32_t time = 0;  // DOS packed date and time
  // The entries still to deliver.
  std::vector<SearchRec> pending;
};

class Dos {
 public:
  Dos();
  ~Dos();

  // --- drives ---
  // Mounts drive `letter` (A-Z) at a host directory, as its root.
  void Mount(char letter, std::string hostDir);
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
  // Reads `count` whole records; fewer than that available is error 100.
  uint16_t Read(DosFile& file, void* records, uint32_t count);
  // Reads up to `count` records; `done` receives how many whole records came.
  uint16_t BlockRead(DosFile& file, void* records, uint32_t count, uint32_t* done);
  // Writes `count` records; a short write (disk full) is error 101.
  uint16_t Write(DosFile& file, const void* records, uint32_t count);
  uint16_t Close(DosFile& file);
  uint16_t Erase(std::string_view name);

  // --- directory search with attribute masks: entries with hidden, system, volume
  // or directory bits are found only when the mask asks for them ---
  uint16_t FindFirst(std::string_view pattern, uint8_t attributes, SearchRec& rec);
  uint16_t FindNext(SearchRec& rec);

  // The host path of a DOS name, if its drive is mounted and the name resolves
  // (for tests and tools; the program never needs it).
  std::optional<std::string> HostPath(std::string_view name) const;

 private:
  struct Drive {
    std::string hostRoot;
    bool hasDisk = false;
    std::string currentDir;  // below the root, "GAMES\KROX" or empty
  };
  struct Resolved;  // defined in Dos.cpp
  uint16_t Resolve(std::string_view name, bool mustExist, Resolved& out) const;

  std::vector<std::optional<Drive>> drives_;  // 26, A to Z
  char currentDrive_ = 'C';
};

}  // namespace krox
