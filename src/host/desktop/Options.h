// The desktop program's options: the command line, parsed once in main, with the
// older environment variables (KROX_SKIP_INTRO, KROX_SCALE, ...), the locale and the
// XDG folders
// read in the same place. Nothing else in the desktop host reads the environment
// for its own settings.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/page/PageScaler.h"
#include "platform/Graphics.h"
#include "platform/Language.h"

namespace krox::desktop {

using page::ScaleMode;

struct WindowSize {
  int width = 0, height = 0;
};

struct DesktopOptions {
  enum class Action { Play, Help, Version };
  Action action = Action::Play;

  // Unset: as remembered from the last run (krox.ini), else the defaults.
  std::optional<bool> fullscreen;
  std::optional<WindowSize> size;
  std::optional<ScaleMode> scale;

  std::string dir;               // play here instead of the XDG play folder; empty: that one
  std::string levels;            // a level file for this run only; empty: the configuration's
  bool skipIntro = false;        // leave the start screen out
  int adapter = Graphics::kVga;  // what detectgraph finds
  bool sound = true;             // open a sound device
  // --lang, else the first of LC_ALL, LC_MESSAGES and LANG that is set, as for any
  // program's messages: English where it names English.
  Language language = Language::German;

  // Test and measuring hooks.
  bool presentTexture = false;  // the whole page as a texture, drawn by the renderer
  bool busyLoop = false;        // the game thread spins instead of sleeping
  std::string inputLog, statsFile, latencyLog, virtualPad;  // files; empty: none

  // The XDG folders (absolute paths only; empty: not set) and the home folder.
  std::string home, dataHome, configHome, picturesDir;
};

// Reads a variable of the environment; nullptr when unset.
using EnvironmentReader = std::function<const char*(const char*)>;

// The options of `args` (without the program's name), over the environment's
// aliases: an option given wins. nullopt and `error` set for a wrong option.
std::optional<DesktopOptions> ParseDesktopOptions(const std::vector<std::string>& args,
                                                  const EnvironmentReader& environment,
                                                  std::string& error);

// `krox --help`: every option in a line, and the keys the window handles itself.
extern const char* const kDesktopUsage;
// `krox --version`.
std::string DesktopVersion();

// The exit code of a wrong command line (EX_USAGE).
constexpr int kUsageExitCode = 64;

}  // namespace krox::desktop
