// SPDX-License-Identifier: GPL-2.0-or-later
// Files of the emulated DOS: opening with a record size, reading and writing whole
// records, closing and erasing, each with its I/O result code; a file written is put
// in place only by a successful Close.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <thread>
#include <utility>

#include "platform/DosHost.h"

namespace krox {
namespace {

// Reads until `size` bytes came or the file ended; -1 with errno on a host error.
int64_t ReadFully(int fd, uint8_t* buffer, uint64_t size) {
  uint64_t got = 0;
  while (got < size) {
    const ssize_t n = read(fd, buffer + got, std::min<uint64_t>(size - got, 1u << 30));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    got += static_cast<uint64_t>(n);
  }
  return static_cast<int64_t>(got);
}

// Read checks its records through a buffer of about this size, so that a trailing
// partial record never reaches the caller.
constexpr uint64_t kReadChunkBytes = 64 * 1024;

// A host name for the temporary of `target`: the leading dot makes it no 8.3 name,
// and the random part keeps two programs (or two files) apart.
std::string TemporaryName(const std::string& target) {
  static std::atomic<uint64_t> serial{0};
  static const uint64_t seed = (uint64_t{std::random_device{}()} << 32 | std::random_device{}()) ^
                               (uint64_t{static_cast<uint32_t>(getpid())} << 40);
  // The serial, spread by an odd multiplier, keeps names apart within one process.
  const uint64_t mixed = seed ^ (++serial * 0x9E3779B97F4A7C15ull);
  char suffix[20];
  std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(mixed));
  return "." + target + "." + suffix + ".tmp";
}

// renameat, failing when `to` exists.
int RenameNoReplace(int dirFd, const char* from, const char* to) {
#ifdef RENAME_NOREPLACE
  if (renameat2(dirFd, from, dirFd, to, RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
#endif
  // A file system without it: a hard link fails as well when the name is taken.
  if (linkat(dirFd, from, dirFd, to, 0) == 0) {
    unlinkat(dirFd, from, 0);
    return 0;
  }
  if (errno != EMLINK && errno != EPERM && errno != ENOSYS && errno != EOPNOTSUPP) return -1;
  // Nor hard links (a C library without either, as in a browser, whose in-memory
  // files only this program uses): a name still free is taken by a rename.
  struct stat taken {};
  if (fstatat(dirFd, to, &taken, AT_SYMLINK_NOFOLLOW) == 0) {
    errno = EEXIST;
    return -1;
  }
  if (errno != ENOENT) return -1;
  return renameat(dirFd, from, dirFd, to);
}

}  // namespace

dosfs::HostFd& dosfs::HostFd::operator=(HostFd&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

dosfs::HostFd::~HostFd() {
  if (fd_ >= 0) close(fd_);
}

DosFile::DosFile(DosFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      recordSize_(other.recordSize_),
      forOutput_(other.forOutput_),
      replacement_(std::exchange(other.replacement_, std::nullopt)),
      openCount_(std::move(other.openCount_)) {}

DosFile& DosFile::operator=(DosFile&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = std::exchange(other.fd_, -1);
    recordSize_ = other.recordSize_;
    forOutput_ = other.forOutput_;
    replacement_ = std::exchange(other.replacement_, std::nullopt);
    openCount_ = std::move(other.openCount_);
  }
  return *this;
}

DosFile::~DosFile() { Release(); }

bool DosFile::Release() {
  const bool closed = fd_ < 0 || close(std::exchange(fd_, -1)) == 0;
  if (replacement_) {
    unlinkat(replacement_->dirFd, replacement_->tempName.c_str(), 0);
    close(replacement_->dirFd);
    replacement_.reset();
  }
  if (openCount_) --*openCount_;
  openCount_.reset();
  return closed;
}

void Dos::Attach(DosFile& file, int fd, uint16_t recordSize, bool forOutput) {
  file.fd_ = fd;
  file.recordSize_ = recordSize;
  file.forOutput_ = forOutput;
  file.openCount_ = openCount_;
  ++*openCount_;
}

uint16_t Dos::Open(DosFile& file, std::string_view name, uint16_t recordSize, bool forOutput) {
  file.Release();  // reopening an open file closes it first, as the runtime does
  lastHostError_ = 0;
  if (recordSize == 0) return io::kInvalidAccessMode;
  Resolved resolved;
  if (const uint16_t result = Resolve(name, PathKind::File, resolved)) return result;
  const uint32_t readIndex = forOutput ? 0 : readsOpened_++;
  const std::string dosPath = watch ? DosPathOf(resolved) : std::string();
  if (watch && !forOutput &&
      watch->BeforeRead(readIndex, dosPath, resolved.folder.get(),
                        resolved.entry ? resolved.entry->hostName : resolved.last)) {
    if (const uint16_t result = Resolve(name, PathKind::File, resolved)) return result;
  }
  const Drive& drive = *drives_[resolved.drive];
  const auto& entry = resolved.entry;
  if (entry && entry->isDirectory) return io::kAccessDenied;
  if (!forOutput && !entry) return io::kFileNotFound;
  // The owner's write bit stands for the DOS read-only attribute, checked here
  // because the host would let a program running as root write anyway.
  if (forOutput && entry && entry->readOnly) return io::kAccessDenied;
  if (forOutput && drive.writeProtected) return io::kWriteProtected;
  if (*openCount_ >= kMaxOpenFiles) return io::kTooManyOpenFiles;

  if (forOutput && !entry) {
    return BeginReplacement(file, std::move(resolved.folder), resolved.last, false, recordSize,
                            dosPath);
  }
  // An existing file is reached at its target: the folder that holds it (another one
  // for a link), opened again name by name, and the last name with no link followed.
  dosfs::DrivePath parent = entry->target;
  const std::string hostName = parent.back();
  parent.pop_back();
  dosfs::HostFd folder = parent == resolved.hostDir
                             ? std::move(resolved.folder)
                             : dosfs::OpenFolder({drive.rootFd.get(), drive.hostRoot}, parent);
  if (!folder.valid()) return io::kFileNotFound;
  if (forOutput) {
    return BeginReplacement(file, std::move(folder), hostName, true, recordSize, dosPath);
  }
  // O_NONBLOCK: should a pipe take the file's place after the listing, opening it
  // fails below instead of waiting; for plain files it changes nothing.
  dosfs::HostFd fd(
      openat(folder.get(), hostName.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd.valid()) return errno == ELOOP ? io::kAccessDenied : dosfs::MapHostError(errno);
  struct stat status {};
  if (fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) return io::kAccessDenied;
  fcntl(fd.get(), F_SETFL, fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
  if (watch) watch->Opened(readIndex, dosPath, fd.get());
  Attach(file, fd.release(), recordSize, false);
  return io::kOk;
}

uint16_t Dos::BeginReplacement(DosFile& file, dosfs::HostFd dir, const std::string& targetName,
                               bool targetExists, uint16_t recordSize, std::string dosPath) {
  struct stat target {};
  if (fstatat(dir.get(), targetName.c_str(), &target, AT_SYMLINK_NOFOLLOW) != 0) {
    if (targetExists) return dosfs::MapHostError(errno);
  } else if (!targetExists || !S_ISREG(target.st_mode)) {
    // A new name that the host holds unseen (a link out of the drive, a pipe), or a
    // file that became something else since the listing: left alone.
    return io::kAccessDenied;
  }
  dosfs::HostFd fd;
  std::string tempName;
  for (int attempt = 0; attempt < 16 && !fd.valid(); ++attempt) {
    tempName = TemporaryName(targetName);
    fd = dosfs::HostFd(openat(dir.get(), tempName.c_str(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!fd.valid() && errno != EEXIST) break;
  }
  if (!fd.valid()) {
    lastHostError_ = errno;
    return dosfs::MapHostError(errno);
  }
  // The new file keeps the old one's permissions. A file DOS creates is never
  // read-only, whatever the umask: the owner may always read and write it (the
  // owner's write bit is the read-only attribute), or the program could not erase
  // the file it just made.
  struct stat made {};
  if (targetExists) {
    fchmod(fd.get(), target.st_mode & 07777);
  } else if (fstat(fd.get(), &made) == 0 && (made.st_mode & 0600) != 0600) {
    fchmod(fd.get(), (made.st_mode & 07777) | 0600);
  }
  Attach(file, fd.release(), recordSize, true);
  file.replacement_ = DosFile::Replacement{
      dir.release(), std::move(tempName), targetName, targetExists, false, std::move(dosPath)};
  return io::kOk;
}

uint16_t Dos::Reset(DosFile& file, std::string_view name, uint16_t recordSize) {
  return Open(file, name, recordSize, false);
}

uint16_t Dos::Rewrite(DosFile& file, std::string_view name, uint16_t recordSize) {
  return Open(file, name, recordSize, true);
}

uint16_t Dos::Read(DosFile& file, void* records, uint32_t count) {
  if (!file.IsOpen()) return io::kFileNotOpen;
  if (file.forOutput_) return io::kNotOpenForInput;
  const uint64_t recordSize = file.recordSize_;
  const uint64_t perChunk = std::max<uint64_t>(1, kReadChunkBytes / recordSize);
  std::vector<uint8_t> buffer(std::min<uint64_t>(count, perChunk) * recordSize);
  auto* out = static_cast<uint8_t*>(records);
  for (uint64_t done = 0; done < count;) {
    const uint64_t want = std::min<uint64_t>(count - done, perChunk);
    const int64_t got = ReadFully(file.fd_, buffer.data(), want * recordSize);
    if (got < 0) return io::kDiskReadError;
    const uint64_t whole = static_cast<uint64_t>(got) / recordSize;
    std::memcpy(out + done * recordSize, buffer.data(), whole * recordSize);
    done += whole;
    if (whole < want) return io::kDiskReadError;
  }
  return io::kOk;
}

uint16_t Dos::BlockRead(DosFile& file, void* records, uint32_t count, uint32_t* done) {
  if (done) *done = 0;
  if (!file.IsOpen()) return io::kFileNotOpen;
  if (file.forOutput_) return io::kNotOpenForInput;
  const uint64_t recordSize = file.recordSize_;
  const int64_t got = ReadFully(file.fd_, static_cast<uint8_t*>(records), count * recordSize);
  if (got < 0) return io::kDiskReadError;
  const auto whole = static_cast<uint32_t>(static_cast<uint64_t>(got) / recordSize);
  if (done) {
    *done = whole;
    return io::kOk;
  }
  return whole < count ? io::kDiskReadError : io::kOk;
}

uint16_t Dos::Write(DosFile& file, const void* records, uint32_t count) {
  if (!file.IsOpen()) return io::kFileNotOpen;
  if (!file.forOutput_) return io::kNotOpenForOutput;
  const auto* data = static_cast<const uint8_t*>(records);
  const uint64_t size = uint64_t{count} * file.recordSize_;
  for (uint64_t put = 0; put < size;) {
    uint64_t chunk = std::min<uint64_t>(size - put, 1u << 30);
    if (faults_.bytesUntilFull) chunk = std::min(chunk, *faults_.bytesUntilFull);
    ssize_t n = -1;
    if (chunk > 0) {
      n = write(file.fd_, data + put, chunk);
    } else {
      errno = ENOSPC;  // the injected full disk
    }
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      lastHostError_ = n < 0 ? errno : ENOSPC;
      file.replacement_->writeFailed = true;
      return n < 0 && errno == EROFS ? io::kWriteProtected : io::kDiskWriteError;
    }
    put += static_cast<uint64_t>(n);
    if (faults_.bytesUntilFull) *faults_.bytesUntilFull -= static_cast<uint64_t>(n);
  }
  return io::kOk;
}

uint16_t Dos::Close(DosFile& file) {
  if (!file.IsOpen()) return io::kFileNotOpen;
  if (!file.forOutput_) return file.Release() ? io::kOk : io::kDiskReadError;

  DosFile::Replacement& r = *file.replacement_;
  int error = r.writeFailed ? EIO : 0;
  if (!error && faults_.flushFails) error = EIO;
  if (!error && fsync(file.fd_) != 0) error = errno;
  if (!error && close(std::exchange(file.fd_, -1)) != 0) error = errno;
  if (!error) {
    // A new name must still be free: whatever took it since Rewrite is left alone.
    const char* from = r.tempName.c_str();
    const char* to = r.targetName.c_str();
    const int renamed =
        r.targetExists ? renameat(r.dirFd, from, r.dirFd, to) : RenameNoReplace(r.dirFd, from, to);
    if (renamed == 0) {
      // The rename on the disk too, where the folder can be flushed.
      if (const int folder = openat(r.dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
          folder >= 0) {
        fsync(folder);
        close(folder);
      }
      if (watch) watch->Written(r.dosPath, r.dirFd, r.targetName);
      close(r.dirFd);
      file.replacement_.reset();
    } else {
      error = errno;
    }
  }
  if (error && !(file.replacement_ && file.replacement_->writeFailed)) lastHostError_ = error;
  file.Release();  // removes the temporary of a failed save
  if (!error) return io::kOk;
  return error == EROFS ? io::kWriteProtected : io::kDiskWriteError;
}

std::string Dos::LastHostReason() const {
  return lastHostError_ ? std::strerror(lastHostError_) : std::string();
}

uint16_t Dos::Erase(std::string_view name) {
  Resolved resolved;
  if (const uint16_t result = Resolve(name, PathKind::File, resolved)) return result;
  const auto& entry = resolved.entry;
  if (!entry) return io::kFileNotFound;
  if (entry->isDirectory || entry->readOnly) return io::kAccessDenied;
  if (drives_[resolved.drive]->writeProtected) return io::kWriteProtected;
  // The name itself goes (a link, not its target), and never a folder swapped in.
  if (unlinkat(resolved.folder.get(), entry->hostName.c_str(), 0) != 0) {
    return dosfs::MapHostError(errno);
  }
  if (watch) watch->Erased(DosPathOf(resolved));
  return io::kOk;
}

dosfs::HostFd Dos::LockFolderOf(std::string_view name) const {
  Resolved resolved;
  if (Resolve(name, PathKind::File, resolved) != io::kOk) return {};
  // The folder handle of a resolved path is an O_PATH handle, which takes no lock.
  dosfs::HostFd folder(openat(resolved.folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder.valid()) return {};
  using Clock = std::chrono::steady_clock;
  const auto giveUp = Clock::now() + std::chrono::milliseconds(kLockWaitMs);
  for (;;) {
    if (flock(folder.get(), LOCK_EX | LOCK_NB) == 0) return folder;
    if (errno != EWOULDBLOCK && errno != EINTR) return {};  // no locks on this host
    if (Clock::now() >= giveUp) return {};
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

}  // namespace krox
