// SPDX-License-Identifier: GPL-2.0-or-later
// Output files that are complete or gone.
#include "host/headless/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace krox {

// When fdopen fails the descriptor is closed by hand, as no stream owns it yet. On success file_
// owns it, and closing the stream closes both.
OutputFile::OutputFile(std::string path, Create how) : path_(std::move(path)) {
  const int flags = how == Create::NewName ? O_CREAT | O_EXCL | O_NOFOLLOW
                                           : O_CREAT | O_TRUNC | O_NONBLOCK | O_NOCTTY;
  const int fd = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC | flags, 0666);
  // Non-blocking mode serves the open alone. Left on, a write to a full pipe would fail with
  // EAGAIN instead of waiting for the reader.
  if (fd >= 0) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    file_ = ::fdopen(fd, "wb");
    if (!file_) ::close(fd);
  }
  if (!file_) {
    openErrno_ = errno;
    return;
  }
  struct stat status {};
  if (fstat(fileno(file_), &status) == 0 && S_ISREG(status.st_mode)) {
    plainFile_ = true;
    device_ = status.st_dev;
    inode_ = status.st_ino;
  }
}

OutputFile::~OutputFile() {
  if (finished_) return;
  if (file_) std::fclose(file_);
  RemovePartial();
}

void OutputFile::RemovePartial() {
  struct stat status {};
  if (plainFile_ && stat(path_.c_str(), &status) == 0 && status.st_dev == device_ &&
      status.st_ino == inode_) {
    unlink(path_.c_str());
  }
}

std::string OutputFile::OpenError() const {
  return "cannot write " + path_ + ": " + std::strerror(openErrno_);
}

// Call it once: file_ is null afterwards, so a second call returns false even after a success.
bool OutputFile::Finish(std::string* error) {
  if (!file_) {
    if (error) *error = OpenError();
    return false;
  }
  errno = 0;
  // The stream remembers that an earlier write failed but not why, so the reason comes from a
  // failing flush or close, or falls back to EIO.
  const bool failedBefore = std::ferror(file_) != 0;
  int reason = errno;
  const bool flushed = std::fflush(file_) == 0;
  if (!flushed) reason = errno;
  // file_ is cleared before the close, because the stream may not be touched again even when
  // fclose fails.
  const bool closed = std::fclose(std::exchange(file_, nullptr)) == 0;
  if (!closed && reason == 0) reason = errno;
  finished_ = !failedBefore && flushed && closed;
  if (finished_) return true;
  RemovePartial();
  finished_ = true;  // nothing left to do for the destructor
  if (error) *error = "cannot write " + path_ + ": " + std::strerror(reason ? reason : EIO);
  return false;
}

}  // namespace krox
