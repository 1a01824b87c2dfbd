// SPDX-License-Identifier: GPL-2.0-or-later
// Drives, current directories and DOS paths resolved component by component inside
// their drive root, so that no path reaches outside a drive.
#include <fcntl.h>

#include <climits>
#include <cstdlib>

#include <algorithm>

#include "platform/DosHost.h"

namespace krox {
namespace {

// Turns a DOS path into a host folder plus, for files, the entry in it. Resolve does the central
// work: it picks the drive, builds the directory as a list of DOS names, then walks the host
// folders by matching each name against a fresh listing. ChDir stores the resulting DOS names in
// the drive, and later relative paths start from them, so a drive must be mounted before any path
// on it resolves. HostPath runs the same resolution and joins the outcome into one host path.
constexpr int kDriveCount = 26;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The drive number 0-25 of a letter, or -1.
int DriveIndex(char letter) {
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  return (letter >= 'A' && letter <= 'Z') ? letter - 'A' : -1;
}

// Yields at least one part, even for an empty path, and keeps empty parts: "A\B\" gives "A", "B"
// and "". Resolve relies on this when it calls back() unchecked. The parts are views into `path`,
// which must outlive them.
std::vector<std::string_view> SplitPath(std::string_view path) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || IsSeparator(path[i])) {
      parts.push_back(path.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

}  // namespace

Dos::Dos() : drives_(kDriveCount), openCount_(std::make_shared<int>(0)) {}
Dos::~Dos() = default;

void Dos::Mount(char letter, std::string hostDir, bool writeProtected) {
  const int index = DriveIndex(letter);
  if (index < 0) return;
  char real[PATH_MAX];
  Drive drive;
  // When realpath fails, the path is kept as given.
  drive.hostRoot = realpath(hostDir.c_str(), real) ? std::string(real) : std::move(hostDir);
  // The one host path ever opened: everything else goes from this handle.
  drive.rootFd = dosfs::HostFd(open(drive.hostRoot.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  drive.hasDisk = true;
  drive.writeProtected = writeProtected;
  drives_[index] = std::move(drive);
}

void Dos::Remount(char letter, std::string hostDir) {
  const int index = DriveIndex(letter);
  if (index < 0) return;
  std::vector<std::string> current;
  bool writeProtected = false;
  if (drives_[index]) {
    current = drives_[index]->currentDir;
    writeProtected = drives_[index]->writeProtected;
  }
  Mount(letter, std::move(hostDir), writeProtected);
  drives_[index]->currentDir = std::move(current);
}

// The letter counts as existing afterwards; an earlier mount is replaced together with its current
// directory.
void Dos::MountNoDisk(char letter) {
  const int index = DriveIndex(letter);
  if (index >= 0) drives_[index] = Drive{};
}

bool Dos::DriveExists(char letter) const {
  const int index = DriveIndex(letter);
  return index >= 0 && drives_[index].has_value();
}

uint16_t Dos::SetCurrentDrive(char letter) {
  if (!DriveExists(letter)) return io::kInvalidDrive;
  currentDrive_ = static_cast<char>('A' + DriveIndex(letter));
  return io::kOk;
}

std::string Dos::CurrentDirectory() const {
  std::string result{currentDrive_, ':', '\\'};
  const auto& drive = drives_[DriveIndex(currentDrive_)];
  if (!drive) return result;
  for (size_t i = 0; i < drive->currentDir.size(); ++i) {
    // Separators go only between names, so the root stays "C:\" and a subdirectory gets no
    // trailing backslash.
    if (i > 0) result += '\\';
    result += drive->currentDir[i];
  }
  return result;
}

// Changes state only after the whole path has resolved, so a failure leaves directory and drive as
// they were. A path with a drive letter also makes that drive current. The empty path is refused
// here because Resolve would accept it as the current directory.
uint16_t Dos::ChDir(std::string_view path) {
  if (path.empty()) return io::kPathNotFound;
  Resolved resolved;
  if (const uint16_t result = Resolve(path, PathKind::Directory, resolved)) return result;
  drives_[resolved.drive]->currentDir = resolved.dosDir;
  if (path.size() >= 2 && path[1] == ':') {
    currentDrive_ = static_cast<char>('A' + DriveIndex(path[0]));
  }
  return io::kOk;
}

uint16_t Dos::Resolve(std::string_view name, PathKind kind, Resolved& out) const {
  out = Resolved{};
  const bool hadName = !name.empty();
  int index = DriveIndex(currentDrive_);
  if (name.size() >= 2 && name[1] == ':') {
    index = DriveIndex(name[0]);
    name.remove_prefix(2);
  }
  const uint16_t noDrive = kind == PathKind::Directory ? io::kInvalidDrive : io::kPathNotFound;
  if (index < 0 || !drives_[index]) return noDrive;
  const Drive& drive = *drives_[index];
  if (!drive.hasDisk) return io::kDriveNotReady;
  out.drive = index;

  // The directory as DOS names, worked out on the names alone: ".." at the root stays
  // there, so nothing above the root can ever be named.
  std::vector<std::string> dir;
  if (!name.empty() && IsSeparator(name.front())) {
    name.remove_prefix(1);
  } else {
    dir = drive.currentDir;
  }
  std::vector<std::string_view> parts = SplitPath(name);
  if (kind == PathKind::Directory) {
    if (parts.back().empty()) parts.pop_back();  // "GAMES\" and "" name directories too
  } else {
    out.last = std::string(parts.back());
    parts.pop_back();
  }
  for (std::string_view part : parts) {
    if (part == ".") continue;
    if (part == "..") {
      if (!dir.empty()) dir.pop_back();
      continue;
    }
    const auto dosName = dosfs::NormalizeName(part);
    if (!dosName) return io::kPathNotFound;
    dir.push_back(*dosName);
  }

  // Then the host folder, one visible subfolder after the other, each opened name
  // by name from the root.
  const dosfs::DriveRoot root{drive.rootFd.get(), drive.hostRoot};
  out.folder = dosfs::OpenFolder(root, {});
  if (!out.folder.valid()) return io::kPathNotFound;
  for (const std::string& component : dir) {
    const auto entry = dosfs::FindEntry(root, out.hostDir, out.folder.get(), component, progress_);
    if (!entry || !*entry || !(*entry)->isDirectory) return io::kPathNotFound;
    out.hostDir = (*entry)->target;
    out.folder = dosfs::OpenFolder(root, out.hostDir);
    if (!out.folder.valid()) return io::kPathNotFound;
  }
  out.dosDir = std::move(dir);
  if (kind == PathKind::Pattern) {
    // Only the names the pattern takes are kept; a bad pattern keeps none. A pattern
    // without wildcards names one file, looked for by its name first.
    const auto fcb = dosfs::PatternToFcb(out.last);
    if (fcb && fcb->find('?') == std::string::npos) {
      if (const auto name = dosfs::NormalizeName(out.last);
          name && dosfs::Describe(root, out.hostDir, out.folder.get(), {*name, *name})) {
        out.names = {{*name, *name}};
        return io::kOk;
      }
    }
    auto names = dosfs::ListNames(
        out.folder.get(),
        [&fcb](std::string_view dosName) { return fcb && dosfs::MatchesFcb(dosName, *fcb); },
        progress_);
    if (!names) return io::kPathNotFound;
    out.names = std::move(*names);
    return io::kOk;
  }
  const auto wantNone = [](std::string_view) { return false; };
  if (kind == PathKind::Directory) {
    // The folder must be readable, as a listing of it would need.
    return dosfs::ListNames(out.folder.get(), wantNone, progress_) ? io::kOk : io::kPathNotFound;
  }
  std::optional<std::string> dosName;
  if (!out.last.empty() && out.last != "." && out.last != "..")
    dosName = dosfs::NormalizeName(out.last);
  // A folder that cannot be read is a path not found, whatever the name.
  std::optional<std::optional<dosfs::HostEntry>> entry;
  if (dosName) {
    entry = dosfs::FindEntry(root, out.hostDir, out.folder.get(), *dosName, progress_);
  } else if (dosfs::ListNames(out.folder.get(), wantNone, progress_)) {
    entry.emplace();
  }
  if (!entry) return io::kPathNotFound;
  if (out.last.empty()) return hadName ? io::kPathNotFound : io::kFileNotFound;
  if (out.last == "." || out.last == "..") return io::kAccessDenied;  // directories
  if (!dosName) return io::kPathNotFound;
  out.last = *dosName;
  out.entry = std::move(*entry);
  return io::kOk;
}

std::string Dos::DosPathOf(const Resolved& resolved) {
  std::string path = std::string(1, static_cast<char>('A' + resolved.drive)) + ":";
  for (const std::string& component : resolved.dosDir) path += "\\" + component;
  return path + "\\" + resolved.last;
}

std::optional<std::string> Dos::HostPath(std::string_view name) const {
  Resolved resolved;
  if (Resolve(name, PathKind::File, resolved) != io::kOk) return std::nullopt;
  std::string path = drives_[resolved.drive]->hostRoot;
  for (const std::string& component : resolved.hostDir) path += "/" + component;
  // An existing file keeps its host spelling, such as "Krox.top"; a new one gets the upper-case
  // DOS name.
  return path + "/" + (resolved.entry ? resolved.entry->hostName : resolved.last);
}

}  // namespace krox
