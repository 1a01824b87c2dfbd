// SPDX-License-Identifier: GPL-2.0-or-later
// krox --levels FILE: a level file for this run only, copied into a private folder
// that the machine mounts as a write-protected drive L:, so the player's play
// folder and configuration keep their own level file.
#pragma once
#include <string>

namespace krox::desktop {

class LevelsDrive {
 public:
  LevelsDrive() = default;
  LevelsDrive(const LevelsDrive&) = delete;
  LevelsDrive& operator=(const LevelsDrive&) = delete;
  ~LevelsDrive();

  // Reads `path` and checks that it is a level file the game can play whole (its
  // levels all present, at most 99); false with the reason in `error`.
  bool Prepare(const std::string& path, std::string& error);

  // The host folder to mount as L:, and the file's DOS path there.
  const std::string& folder() const { return folder_; }
  static constexpr const char* kDosPath = "L:\\LEVELS.XRL";

 private:
  std::string folder_;
};

}  // namespace krox::desktop
