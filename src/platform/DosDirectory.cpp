// SPDX-License-Identifier: GPL-2.0-or-later
// Host directories as the emulated DOS sees them, and host errors as DOS codes.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <functional>
#include <memory>

#include "platform/DosHost.h"

namespace krox::dosfs {
namespace {

// Links followed in a row before a name counts as a loop (as the host's own limit).
constexpr int kMaxLinks = 40;

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// The text of the symbolic link `name` in `folder`, or nullopt.
std::optional<std::string> ReadLink(int folder, const char* name) {
  std::string text(256, '\0');
  for (;;) {
    const ssize_t n = readlinkat(folder, name, text.data(), text.size());
    if (n < 0) return std::nullopt;
    if (static_cast<size_t>(n) < text.size()) {
      text.resize(static_cast<size_t>(n));
      return text;
    }
    if (text.size() >= 65536) return std::nullopt;
    text.resize(text.size() * 2);
  }
}

// Appends the names of a link's text to the front of `todo`.
void PushNames(std::string_view text, std::vector<std::string>& todo) {
  std::vector<std::string> names;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '/') {
      names.emplace_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  // `todo` holds the next name last.
  todo.insert(todo.end(), names.rbegin(), names.rend());
}

struct Target {
  DrivePath path;
  struct stat status {};
};

// Where the name `name` of the folder `folder` (at `path`) leads, with symbolic links
// followed as long as they stay inside the drive, and the status of what it names;
// nullopt when it leads out of the drive, loops or names nothing.
std::optional<Target> Follow(const DriveRoot& root, DrivePath path, HostFd folder,
                             const std::string& name) {
  std::vector<std::string> todo{name};
  int links = 0;
  while (!todo.empty()) {
    std::string next;
    next.swap(todo.back());
    todo.pop_back();
    if (next.empty() || next == "." || next == "..") {
      if (next == "..") {
        if (path.empty()) return std::nullopt;  // above the root
        path.pop_back();
        folder = OpenFolder(root, path);
        if (!folder.valid()) return std::nullopt;
      }
      if (todo.empty()) {  // the link names a folder itself
        Target target{std::move(path)};
        if (fstat(folder.get(), &target.status) != 0) return std::nullopt;
        return target;
      }
      continue;
    }
    struct stat status {};
    if (fstatat(folder.get(), next.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
    if (S_ISLNK(status.st_mode)) {
      if (++links > kMaxLinks) return std::nullopt;
      auto text = ReadLink(folder.get(), next.c_str());
      if (!text || text->empty()) return std::nullopt;
      if (text->front() == '/') {
        // Absolute: inside only when it begins with the root's own path.
        const std::string& r = root.path;
        const bool inside = r == "/" || *text == r ||
                            (text->size() > r.size() && text->compare(0, r.size(), r) == 0 &&
                             (*text)[r.size()] == '/');
        if (!inside) return std::nullopt;
        text->erase(0, r == "/" ? 1 : r.size());
        path.clear();
        folder = OpenFolder(root, path);
        if (!folder.valid()) return std::nullopt;
      }
      PushNames(*text, todo);
      continue;
    }
    path.push_back(next);
    if (todo.empty()) return Target{std::move(path), status};
    if (!S_ISDIR(status.st_mode)) return std::nullopt;
    folder = HostFd(openat(folder.get(), next.c_str(), kFolderFlags));
    if (!folder.valid()) return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

HostFd OpenFolder(const DriveRoot& root, const DrivePath& path) {
  HostFd folder(openat(root.fd, ".", kFolderFlags));
  for (const std::string& name : path) {
    if (!folder.valid()) break;
    folder = HostFd(openat(folder.get(), name.c_str(), kFolderFlags));
  }
  return folder;
}

std::optional<std::vector<HostName>> ListNames(int folder, const NameFilter& wanted,
                                               const std::function<void()>& progress) {
  std::unique_ptr<DIR, DirCloser> dir;
  if (const int fd = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd >= 0) {
    dir.reset(fdopendir(fd));
    if (!dir) close(fd);
  }
  if (!dir) return std::nullopt;
  std::vector<HostName> names;
  size_t seen = 0;
  while (const dirent* item = readdir(dir.get())) {
    // A folder of a million names takes a while: its reading is a sign of life.
    if (++seen % 4096 == 0 && progress) progress();
    std::optional<std::string> dosName = HostNameToDos(item->d_name);
    if (!dosName || (wanted && !wanted(*dosName))) continue;
    names.push_back({std::move(*dosName), item->d_name});
  }
  std::sort(names.begin(), names.end(), [](const HostName& a, const HostName& b) {
    return a.dosName != b.dosName ? a.dosName < b.dosName : a.hostName < b.hostName;
  });
  return names;
}

std::optional<HostEntry> Describe(const DriveRoot& root, const DrivePath& path, int folder,
                                  const HostName& name) {
  HostEntry entry;
  struct stat status {};
  if (fstatat(folder, name.hostName.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
    return std::nullopt;
  if (S_ISLNK(status.st_mode)) {
    auto target = Follow(root, path, OpenFolder(root, path), name.hostName);
    if (!target) return std::nullopt;
    entry.target = std::move(target->path);
    status = target->status;
  } else {
    entry.target = path;
    entry.target.push_back(name.hostName);
  }
  // Devices, pipes and sockets have no place on a DOS disk (and a pipe could hang a read).
  if (!S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)) return std::nullopt;
  entry.dosName = name.dosName;
  entry.hostName = name.hostName;
  entry.isDirectory = S_ISDIR(status.st_mode);
  entry.readOnly = (status.st_mode & S_IWUSR) == 0;
  entry.size = entry.isDirectory ? 0 : static_cast<uint64_t>(status.st_size);
  entry.modified = status.st_mtime;
  return entry;
}

std::optional<std::vector<HostEntry>> ListDirectory(const DriveRoot& root, const DrivePath& path,
                                                    int folder, const NameFilter& wanted,
                                                    const std::function<void()>& progress) {
  auto names = ListNames(folder, wanted, progress);
  if (!names) return std::nullopt;
  std::vector<HostEntry> entries;
  for (const HostName& name : *names) {
    // Of several host names for one DOS name the first that can be seen is taken.
    if (!entries.empty() && entries.back().dosName == name.dosName) continue;
    if (auto entry = Describe(root, path, folder, name)) entries.push_back(std::move(*entry));
  }
  return entries;
}

std::optional<std::optional<HostEntry>> FindEntry(const DriveRoot& root, const DrivePath& path,
                                                  int folder, const std::string& dosName,
                                                  const std::function<void()>& progress) {
  if (auto entry = Describe(root, path, folder, {dosName, dosName})) return entry;
  auto listing = ListDirectory(
      root, path, folder, [&dosName](std::string_view name) { return name == dosName; }, progress);
  if (!listing) return std::nullopt;
  if (listing->empty()) return std::optional<HostEntry>();
  return std::optional<HostEntry>(std::move(listing->front()));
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
