// Internals of the emulated DOS shared by its source files: 8.3 names and wildcard
// patterns, the host directory listing as DOS sees it, host error mapping.
#pragma once
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Dos.h"

namespace krox::dosfs {

// A host file descriptor, closed when it is destroyed.
class HostFd {
 public:
  HostFd() = default;
  explicit HostFd(int fd) : fd_(fd) {}
  HostFd(HostFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  HostFd& operator=(HostFd&& other) noexcept;
  HostFd(const HostFd&) = delete;
  HostFd& operator=(const HostFd&) = delete;
  ~HostFd();

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Gives the descriptor up to the caller.
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_ = -1;
};

// A name typed by the program, made an 8.3 DOS name: upper case, the base cut to 8
// and the extension to 3 characters; nullopt when DOS refuses it (empty base, two
// dots, wildcards, characters no DOS name may hold).
std::optional<std::string> NormalizeName(std::string_view typed);
// The DOS name a host entry shows as, or nullopt when the host name is no valid 8.3
// name as it stands (too long, two dots, a leading or trailing dot, refused characters).
std::optional<std::string> HostNameToDos(std::string_view hostName);
// A search pattern in the 11-character form of a directory entry (8 + 3, blank
// padded, "*" filling its part with "?"); nullopt when it holds refused characters.
std::optional<std::string> PatternToFcb(std::string_view pattern);
// Whether a DOS name ("KROX.TOP", ".", "..") matches such a pattern.
bool MatchesFcb(std::string_view dosName, std::string_view fcbPattern);
// A host time as DOS packs it: date in the high word, time in the low word, local
// time, held to the years 1980 to 2107 that DOS can express.
uint32_t PackTime(std::time_t time);

// One entry of a host directory that the emulated DOS can see.
struct HostEntry {
  std::string dosName;   // "KROX.TOP"
  std::string hostName;  // "Krox.top"
  bool isDirectory = false;
  bool readOnly = false;  // the owner's write bit is off
  uint64_t size = 0;
  std::time_t modified = 0;
};
// The visible entries of a host directory, sorted by DOS name; of several host names
// for one DOS name the smallest is taken. `root` is the drive root: a symbolic link
// is followed only when it stays inside it. nullopt when the directory cannot be read.
std::optional<std::vector<HostEntry>> ListDirectory(const std::string& hostDir,
                                                    const std::string& root);
// The entry of that listing named `dosName`, if any.
std::optional<HostEntry> FindEntry(const std::string& hostDir, const std::string& root,
                                   std::string_view dosName);

// The DOS code for a failed host call's errno.
uint16_t MapHostError(int error);

}  // namespace krox::dosfs

namespace krox {

// A DOS path resolved inside its drive.
struct Dos::Resolved {
  int drive = -1;                   // 0-25 for A-Z
  std::string hostDir;              // host path of the directory that holds `last`
  std::vector<std::string> dosDir;  // DOS names of that directory below the root
  std::vector<dosfs::HostEntry> listing;  // what that directory holds
  std::string last;                 // File: the 8.3 name; Pattern: the pattern as typed
  std::optional<dosfs::HostEntry> entry;  // File: the host entry named `last`, if any
};

}  // namespace krox
