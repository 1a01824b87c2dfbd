// SPDX-License-Identifier: GPL-2.0-or-later
// The window's settings that outlive a run, kept in $XDG_CONFIG_HOME/krox/krox.ini
// (the game's own settings stay in its KROX.CFG). The file, written at exit:
//   # comment lines and blank lines are skipped
//   [window]  width=W height=H (the windowed size), x=X y=Y (its place; absent: centred),
//             fullscreen=0|1, scale=sharp|nearest
//   [sound]   volume=0..100, muted=0|1
//   [game]    language=de|en, start-screen=0|1 (the port menu's choices for the next start;
//             --lang and --skip-intro go before them)
// one `key=value` a line, after a byte-order mark if there is one. Unknown keys and
// sections are skipped (a newer version's file still loads); a line that is none of
// these, or a value out of range, makes the file broken: it is reported and replaced
// by the defaults. A file the player made read-only (no owner's write bit) or that
// cannot be read, and anything not a plain file in its place, is never replaced.
#pragma once
#include <optional>
#include <string>

#include "host/page/PageScaler.h"
#include "platform/Language.h"

namespace krox::desktop {

using page::ScaleMode;

struct HostSettings {
  int width = 0, height = 0;  // 0: never saved (the window fits the screen)
  std::optional<int> x, y;
  bool fullscreen = false;
  ScaleMode scale = ScaleMode::Sharp;
  int volume = 100;  // percent
  bool muted = false;
  std::optional<Language> language;  // none: as the locale says
  bool startScreen = true;
  bool operator==(const HostSettings&) const = default;
};

// The settings in `text`; nullopt and `error` (with the line number) when broken.
std::optional<HostSettings> ParseHostSettings(const std::string& text, std::string& error);
std::string FormatHostSettings(const HostSettings& settings);

// Whether the program may write the settings file: there is none yet, there is one
// it may replace, or one it must keep as it is (read-only, unreadable, not a file).
enum class SettingsFileState { Missing, Writable, Kept };

// The file `path`: the defaults when it does not exist or cannot be used; when it
// cannot be read or is broken, `problem` says why, for the caller to report.
HostSettings LoadHostSettings(const std::string& path, SettingsFileState& state,
                              std::string& problem);
// Writes `path` crash-safely (a temporary file, flushed to the disk, renamed over
// it), making its folder; false and `error` set when it cannot.
bool SaveHostSettings(const std::string& path, const HostSettings& settings, std::string& error);

}  // namespace krox::desktop
