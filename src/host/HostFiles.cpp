// SPDX-License-Identifier: GPL-2.0-or-later
// Reading plain files without waiting, and replacing files whole.
#include "host/HostFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace krox::hostfiles {

namespace {

constexpr const char* kNotPlain = "is not a plain file (a folder, a pipe or a device)";

// Writes all of `bytes` to `fd`; false with errno set when it cannot.
bool WriteAll(int fd, std::string_view bytes) {
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    // A signal came before any byte was written, so `done` stands and the same tail is tried
    // again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A return of 0 sets no errno, so EIO gives the caller a reason to report.
      if (n == 0) errno = EIO;
      return false;
    }
    // A write may take only part: if 4 of 10 bytes go out, the next turn offers the 6 from offset
    // 4.
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::string ReadProblem::Text() const {
  switch (kind) {
    case Kind::None: return {};
    case Kind::Missing: return "does not exist";
    case Kind::NotPlain: return kNotPlain;
    case Kind::Failed: return "cannot be read: " + reason;
  }
  return {};
}

std::optional<std::string> ReadPlainFile(const std::string& path, size_t maxBytes,
                                         ReadProblem& problem) {
  problem = {};
  // O_NONBLOCK: a pipe without a writer, or a device, never holds the open.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) {
      // ENOTDIR counts as missing too: a part of the path before the last is not a folder.
      problem.kind = ReadProblem::Kind::Missing;
    } else if (errno == ENXIO || errno == EISDIR) {
      problem.kind = ReadProblem::Kind::NotPlain;
    } else {
      problem = {ReadProblem::Kind::Failed, std::strerror(errno)};
    }
    return std::nullopt;
  }
  struct stat status {};
  std::optional<std::string> text;
  // Asked of the open descriptor, not the path, so the answer holds for the very file read below.
  if (::fstat(fd, &status) != 0) {
    problem = {ReadProblem::Kind::Failed, std::strerror(errno)};
  } else if (!S_ISREG(status.st_mode)) {
    problem.kind = ReadProblem::Kind::NotPlain;
  } else {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // With `maxBytes` 4 a file of 4 bytes gives 4 and any longer one gives 5.
    std::string bytes(maxBytes + 1, '\0');
    size_t got = 0;
    while (got < bytes.size()) {
      const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        problem = {ReadProblem::Kind::Failed, std::strerror(errno)};
        break;
      }
      if (n == 0) break;
      got += static_cast<size_t>(n);
    }
    // An error midway drops the bytes already read; an empty file still gives an empty string, not
    // nullopt.
    if (problem.kind == ReadProblem::Kind::None) {
      bytes.resize(got);
      text = std::move(bytes);
    }
  }
  ::close(fd);
  return text;
}

bool ReplaceFileWhole(const std::string& path, std::string_view bytes, mode_t mode,
                      std::string& error) {
  struct stat there {};
  if (::stat(path.c_str(), &there) == 0 && !S_ISREG(there.st_mode)) {
    error = kNotPlain;
    return false;
  }
  const size_t slash = path.rfind('/');
  // The temporary must share the target's folder, as rename cannot cross file systems: "a/b.ini"
  // gives "a/.b.ini.XXXXXX".
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // The leading dot hides the temporary; mkstemp makes it with O_EXCL, so no name
  // planted beforehand (a link, a pipe) is ever opened.
  std::string temp = folder + "." + name + ".XXXXXX";
  // mkostemp writes the chosen name over the X's, so it needs a writable, null-terminated copy.
  std::vector<char> pattern(temp.begin(), temp.end());
  pattern.push_back('\0');
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  temp = pattern.data();
  // Contents and mode must be complete before the rename makes them visible at `path`; the first
  // failure skips the rest.
  bool ok = WriteAll(fd, bytes) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
  // Kept now because close and unlink may change errno.
  int reason = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    reason = errno;
  }
  if (ok && ::rename(temp.c_str(), path.c_str()) == 0) return true;
  // Still ok here means that only the rename failed.
  if (ok) reason = errno;
  ::unlink(temp.c_str());
  error = std::strerror(reason);
  return false;
}

}  // namespace krox::hostfiles
