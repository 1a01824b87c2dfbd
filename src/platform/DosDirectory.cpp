// Host directories as the emulated DOS sees them, and host errors as DOS codes.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

#include "platform/DosHost.h"

namespace krox::dosfs {
namespace {

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

bool InsideRoot(const std::string& path, const std::string& root) {
  if (root == "/") return true;
  return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                          path[root.size()] == '/');
}

// The status of a directory entry; a symbolic link counts as its target when that
// lies inside the drive, else the entry is not seen.
bool EntryStatus(int dirFd, const std::string& dirPath, const char* name, const std::string& root,
                 struct stat& status) {
  if (fstatat(dirFd, name, &status, AT_SYMLINK_NOFOLLOW) != 0) return false;
  if (!S_ISLNK(status.st_mode)) return true;
  char target[PATH_MAX];
  const std::string full = dirPath + "/" + name;
  if (realpath(full.c_str(), target) == nullptr || !InsideRoot(target, root)) return false;
  return stat(target, &status) == 0;
}

}  // namespace

std::optional<std::vector<HostEntry>> ListDirectory(const std::string& hostDir,
                                                    const std::string& root) {
  std::unique_ptr<DIR, DirCloser> dir(opendir(hostDir.c_str()));
  if (!dir) return std::nullopt;
  std::vector<HostEntry> entries;
  while (const dirent* item = readdir(dir.get())) {
    const std::optional<std::string> dosName = HostNameToDos(item->d_name);
    if (!dosName) continue;
    struct stat status {};
    if (!EntryStatus(dirfd(dir.get()), hostDir, item->d_name, root, status)) continue;
    // Devices, pipes and sockets have no place on a DOS disk (and a pipe could hang a read).
    if (!S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)) continue;
    HostEntry entry;
    entry.dosName = *dosName;
    entry.hostName = item->d_name;
    entry.isDirectory = S_ISDIR(status.st_mode);
    entry.readOnly = (status.st_mode & S_IWUSR) == 0;
    entry.size = entry.isDirectory ? 0 : static_cast<uint64_t>(status.st_size);
    entry.modified = status.st_mtime;
    entries.push_back(std::move(entry));
  }
  std::sort(entries.begin(), entries.end(), [](const HostEntry& a, const HostEntry& b) {
    return a.dosName != b.dosName ? a.dosName < b.dosName : a.hostName < b.hostName;
  });
  entries.erase(std::unique(entries.begin(), entries.end(),
                            [](const HostEntry& a, const HostEntry& b) {
                              return a.dosName == b.dosName;
                            }),
                entries.end());
  return entries;
}

std::optional<HostEntry> FindEntry(const std::string& hostDir, const std::string& root,
                                   std::string_view dosName) {
  const auto entries = ListDirectory(hostDir, root);
  if (!entries) return std::nullopt;
  for (const HostEntry& entry : *entries) {
    if (entry.dosName == dosName) return entry;
  }
  return std::nullopt;
}

uint16_t MapHostError(int error) {
  switch (error) {
    case ENOENT: return io::kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG: return io::kPathNotFound;
    case EMFILE:
    case ENFILE: return io::kTooManyOpenFiles;
    case EROFS: return io::kWriteProtected;
    case ENOSPC:
    case EFBIG:
    case EDQUOT: return io::kDiskWriteError;
    case EIO: return io::kDiskReadError;
    default: return io::kAccessDenied;  // EACCES, EPERM, EISDIR, EEXIST, ELOOP ...
  }
}

}  // namespace krox::dosfs
