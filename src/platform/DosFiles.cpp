// Files of the emulated DOS: opening with a record size, reading and writing whole
// records, closing and erasing, each with its I/O result code.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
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

}  // namespace

DosFile::DosFile(DosFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      recordSize_(other.recordSize_),
      forOutput_(other.forOutput_),
      openCount_(std::move(other.openCount_)) {}

DosFile& DosFile::operator=(DosFile&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = std::exchange(other.fd_, -1);
    recordSize_ = other.recordSize_;
    forOutput_ = other.forOutput_;
    openCount_ = std::move(other.openCount_);
  }
  return *this;
}

DosFile::~DosFile() { Release(); }

bool DosFile::Release() {
  if (fd_ < 0) return true;
  const bool closed = close(std::exchange(fd_, -1)) == 0;
  if (openCount_) --*openCount_;
  openCount_.reset();
  return closed;
}

uint16_t Dos::Open(DosFile& file, std::string_view name, uint16_t recordSize, bool forOutput) {
  file.Release();  // reopening an open file closes it first, as the runtime does
  if (recordSize == 0) return io::kInvalidAccessMode;
  Resolved resolved;
  if (const uint16_t result = Resolve(name, PathKind::File, resolved)) return result;
  const Drive& drive = *drives_[resolved.drive];
  const auto& entry = resolved.entry;
  if (entry && entry->isDirectory) return io::kAccessDenied;
  if (!forOutput && !entry) return io::kFileNotFound;
  // The owner's write bit stands for the DOS read-only attribute, checked here
  // because the host would let a program running as root write anyway.
  if (forOutput && entry && entry->readOnly) return io::kAccessDenied;
  if (forOutput && drive.writeProtected) return io::kWriteProtected;
  if (*openCount_ >= kMaxOpenFiles) return io::kTooManyOpenFiles;

  // O_NONBLOCK: should a pipe take a file's place after the listing, opening it
  // fails below instead of waiting; for plain files it changes nothing.
  int fd;
  if (!forOutput) {
    fd = open((resolved.hostDir + "/" + entry->hostName).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  } else if (entry) {
    fd = open((resolved.hostDir + "/" + entry->hostName).c_str(),
              O_WRONLY | O_TRUNC | O_NONBLOCK | O_CLOEXEC);
  } else {
    // A new name: whatever the host holds under it unseen (a link out of the drive,
    // a pipe) is left alone.
    fd = open((resolved.hostDir + "/" + resolved.last).c_str(),
              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  }
  if (fd < 0) return dosfs::MapHostError(errno);
  struct stat status {};
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(fd);
    return io::kAccessDenied;
  }
  file.fd_ = fd;
  file.recordSize_ = recordSize;
  file.forOutput_ = forOutput;
  file.openCount_ = openCount_;
  ++*openCount_;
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
    const ssize_t n = write(file.fd_, data + put, std::min<uint64_t>(size - put, 1u << 30));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const uint16_t mapped = dosfs::MapHostError(errno);
      return mapped == io::kWriteProtected ? mapped : io::kDiskWriteError;
    }
    if (n == 0) return io::kDiskWriteError;
    put += static_cast<uint64_t>(n);
  }
  return io::kOk;
}

uint16_t Dos::Close(DosFile& file) {
  if (!file.IsOpen()) return io::kFileNotOpen;
  const bool forOutput = file.forOutput_;
  if (file.Release()) return io::kOk;
  return forOutput ? io::kDiskWriteError : io::kDiskReadError;
}

uint16_t Dos::Erase(std::string_view name) {
  Resolved resolved;
  if (const uint16_t result = Resolve(name, PathKind::File, resolved)) return result;
  const auto& entry = resolved.entry;
  if (!entry) return io::kFileNotFound;
  if (entry->isDirectory || entry->readOnly) return io::kAccessDenied;
  if (drives_[resolved.drive]->writeProtected) return io::kWriteProtected;
  if (unlink((resolved.hostDir + "/" + entry->hostName).c_str()) != 0) {
    return dosfs::MapHostError(errno);
  }
  return io::kOk;
}

}  // namespace krox
