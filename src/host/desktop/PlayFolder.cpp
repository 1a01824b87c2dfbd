// Finding, making and seeding the play folder.
#include "host/desktop/PlayFolder.h"

#include <filesystem>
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

std::optional<fs::path> UserDataHome(const DesktopOptions& options) {
  if (!options.dataHome.empty()) return fs::path(options.dataHome);
  if (!options.home.empty()) return fs::path(options.home) / ".local" / "share";
  return std::nullopt;
}

}  // namespace

std::optional<PlayFolder> FindPlayFolder(const DesktopOptions& options, std::string& error) {
  std::error_code ec;
  if (!options.dir.empty()) {
    // The player's own folder, used as it is: neither made nor seeded.
    const fs::path dir = fs::absolute(options.dir, ec);
    if (ec || !fs::is_directory(dir, ec)) {
      error = "--dir " + options.dir + ": no such folder";
      return std::nullopt;
    }
    return PlayFolder{dir.lexically_normal().string(), false};
  }
  const std::optional<fs::path> shipped = ShippedData();
  if (!shipped) {
    const fs::path cwd = fs::current_path(ec);
    if (ec) {
      error = "cannot find the current directory: " + ec.message();
      return std::nullopt;
    }
    return PlayFolder{cwd.string(), false};
  }
  const std::optional<fs::path> base = UserDataHome(options);
  if (!base) {
    error = "neither XDG_DATA_HOME nor HOME is set to an absolute path";
    return std::nullopt;
  }
  const fs::path dir = *base / "krox";
  if (!fs::exists(dir, ec)) {
    // Seeded once, into a folder of its own that becomes the play folder only when
    // complete; later runs keep what the player has (and has deleted).
    const fs::path seeding = *base / "krox.seeding";
    fs::remove_all(seeding, ec);
    fs::create_directories(seeding, ec);
    for (const fs::directory_entry& entry : fs::directory_iterator(*shipped, ec)) {
      if (ec || !entry.is_regular_file()) continue;
      const fs::path copy = seeding / entry.path().filename();
      fs::copy_file(entry.path(), copy, ec);
      if (!ec) fs::permissions(copy, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
      if (ec) break;
    }
    if (!ec) fs::rename(seeding, dir, ec);
    if (ec) {
      error = "cannot make the play folder " + dir.string() + ": " + ec.message();
      return std::nullopt;
    }
  } else if (!fs::is_directory(dir, ec)) {
    error = dir.string() + " is not a folder";
    return std::nullopt;
  }
  return PlayFolder{dir.string(), true};
}

}  // namespace krox::desktop
