// SPDX-License-Identifier: GPL-2.0-or-later
// Finding, making and seeding the play folder.
#include "host/desktop/PlayFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <set>
#include <system_error>

#ifndef KROX_DATA_FROM_BIN
#define KROX_DATA_FROM_BIN "../share/games/krox"
#endif

namespace krox::desktop {

namespace fs = std::filesystem;

namespace {

std::optional<fs::path> ShippedData() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return std::nullopt;
  const fs::path data = (exe.parent_path() / KROX_DATA_FROM_BIN).lexically_normal();
  if (!fs::is_directory(data, ec)) return std::nullopt;
  return data;
}

// The shipped files of a krox that is not installed: those the build made.
std::string BuildShipped() {
#ifdef KROX_SHIPPED_DIR
  return KROX_SHIPPED_DIR;
#else
  return {};
#endif
}

std::optional<fs::path> UserDataHome(const DesktopOptions& options) {
  if (!options.dataHome.empty()) return fs::path(options.dataHome);
  if (!options.home.empty()) return fs::path(options.home) / ".local" / "share";
  return std::nullopt;
}

// A name of this start's own beside `target`: two starts at once never write into
// the same folder or file. The leading dot keeps a file of that name out of the
// DOS drive's sight.
fs::path OwnName(const fs::path& target) {
  static std::random_device random;
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, ".%d-%08x", static_cast<int>(getpid()),
                static_cast<unsigned>(random()));
  // Appended piece by piece: gcc 12 takes `"." + string` for an overlapping copy
  // (-Wrestrict) at -O3.
  std::string name = ".";
  name += target.filename().string();
  name += suffix;
  return target.parent_path() / name;
}

// Renames `from` to `to` unless `to` exists; false (errno EEXIST or ENOTEMPTY when
// it does) otherwise.
bool RenameNoReplace(const fs::path& from, const fs::path& to) {
#ifdef RENAME_NOREPLACE
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
#endif
  // Without it: a folder renamed onto a folder fails unless that is empty; a file is
  // linked, which fails when the name is taken.
  if (fs::is_directory(from)) return rename(from.c_str(), to.c_str()) == 0;
  if (link(from.c_str(), to.c_str()) != 0) return false;
  unlink(from.c_str());
  return true;
}

// Copies the plain shipped file `from` to the new name `to` (never one that exists),
// writable by its player; false and the host's reason in `error` when it cannot.
bool CopyShipped(const fs::path& from, const fs::path& to, std::string& error) {
  const int in = open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  struct stat status {};
  if (in < 0 || fstat(in, &status) != 0) {
    error = std::strerror(errno);
    if (in >= 0) close(in);
    return false;
  }
  if (!S_ISREG(status.st_mode)) {
    error = "not a plain file";
    close(in);
    return false;
  }
  fcntl(in, F_SETFL, fcntl(in, F_GETFL) & ~O_NONBLOCK);
  const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                       (status.st_mode & 0777) | 0600);
  bool ok = out >= 0;
  char buffer[64 * 1024];
  while (ok) {
    const ssize_t got = read(in, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      ok = got == 0;
      break;
    }
    for (ssize_t done = 0; ok && done < got;) {
      const ssize_t n = write(out, buffer + done, static_cast<size_t>(got - done));
      if (n < 0 && errno == EINTR) continue;
      ok = n > 0;
      if (ok) done += n;
    }
  }
  if (ok) ok = fchmod(out, (status.st_mode & 0777) | 0600) == 0;
  int reason = errno;
  if (out >= 0 && close(out) != 0 && ok) {
    ok = false;
    reason = errno;
  }
  close(in);
  if (!ok) {
    error = std::strerror(reason ? reason : EIO);
    if (out >= 0) unlink(to.c_str());
  }
  return ok;
}

// Seeds a new play folder at `dir`: the shipped files copied into a folder of this
// start's own, which then takes the name whole. A start that loses the race to
// another removes its copy and plays in the winner's folder.
bool Seed(const fs::path& shipped, const fs::path& dir, std::string& error) {
  std::error_code ec;
  std::string reason;
  fs::create_directories(dir.parent_path(), ec);
  const fs::path seeding = OwnName(dir);
  if (!ec) fs::create_directory(seeding, ec);
  if (!ec) {
    for (const fs::directory_entry& entry : fs::directory_iterator(shipped, ec)) {
      if (ec || !entry.is_regular_file()) continue;
      const fs::path name = entry.path().filename();
      if (!CopyShipped(entry.path(), seeding / name, reason)) {
        reason = "copying " + name.string() + ": " + reason;
        break;
      }
    }
  }
  if (ec) reason = ec.message();
  if (reason.empty() && !RenameNoReplace(seeding, dir)) {
    if (errno != EEXIST && errno != ENOTEMPTY) reason = std::strerror(errno);
  }
  std::error_code ignored;
  fs::remove_all(seeding, ignored);  // nothing there when the rename took it
  if (!reason.empty()) {
    error = "cannot make the play folder " + dir.string() + ": " + reason;
    return false;
  }
  return true;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Puts back the shipped files that the play folder lacks (an earlier seeding that
// broke off, a level set deleted), each under a name of its own first and then
// into place only while no file takes that name. A file the player has, in any
// letter case (DOS sees one name), is never touched. A file that cannot be put back
// is reported with the reason, and left out: the program then does without it as it
// would on a first start.
void RestoreMissing(const fs::path& shipped, const fs::path& dir) {
  std::error_code ec;
  std::set<std::string> present;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir, ec)) {
    present.insert(Lower(entry.path().filename().string()));
  }
  if (ec) {
    std::fprintf(stderr, "krox: cannot read the play folder %s: %s\n", dir.c_str(),
                 ec.message().c_str());
    return;
  }
  for (const fs::directory_entry& entry : fs::directory_iterator(shipped, ec)) {
    if (ec || !entry.is_regular_file()) continue;
    const fs::path name = entry.path().filename();
    if (present.contains(Lower(name.string()))) continue;
    const fs::path copy = OwnName(dir / name);
    std::string reason;
    if (CopyShipped(entry.path(), copy, reason)) {
      if (RenameNoReplace(copy, dir / name) || errno == EEXIST || errno == ENOTEMPTY) {
        std::error_code ignored;
        fs::remove(copy, ignored);  // gone when it was renamed; another start's file won
        continue;
      }
      reason = std::strerror(errno);
      std::error_code ignored;
      fs::remove(copy, ignored);
    }
    std::fprintf(stderr, "krox: cannot put the shipped file %s back into %s: %s\n", name.c_str(),
                 dir.c_str(), reason.c_str());
  }
}

}  // namespace

std::optional<PlayFolder> FindPlayFolder(const DesktopOptions& options, std::string& error) {
  std::error_code ec;
  if (!options.dir.empty()) {
    // The player's own folder, used as it is: neither made nor seeded.
    const fs::path dir = fs::absolute(options.dir, ec);
    if (ec || !fs::is_directory(dir, ec)) {
      error = "--dir " + options.dir + ": " + (ec ? ec.message() : "no such folder");
      return std::nullopt;
    }
    return PlayFolder{dir.lexically_normal().string(), false, BuildShipped()};
  }
  const std::optional<fs::path> shipped = ShippedData();
  if (!shipped) {
    const fs::path cwd = fs::current_path(ec);
    if (ec) {
      error = "cannot find the current directory: " + ec.message();
      return std::nullopt;
    }
    return PlayFolder{cwd.string(), false, BuildShipped()};
  }
  const std::optional<fs::path> base = UserDataHome(options);
  if (!base) {
    error = "neither XDG_DATA_HOME nor HOME is set to an absolute path";
    return std::nullopt;
  }
  const fs::path dir = *base / "krox";
  if (!fs::exists(dir, ec) && !Seed(*shipped, dir, error)) return std::nullopt;
  if (!fs::is_directory(dir, ec)) {
    error = dir.string() + " is not a folder";
    return std::nullopt;
  }
  RestoreMissing(*shipped, dir);
  return PlayFolder{dir.string(), true, shipped->string()};
}

}  // namespace krox::desktop
