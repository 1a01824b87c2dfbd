// SPDX-License-Identifier: GPL-2.0-or-later
// The desktop program's command line (through the option table), its locale and its
// XDG folders.
#include "host/desktop/Options.h"

#include "host/options/OptionTable.h"
#include "host/options/OptionTexts.h"

namespace krox::desktop {

// Builds the help and version texts and turns the arguments and the environment into one
// DesktopOptions. ParseDesktopOptions first fills in the language and the folders from the
// environment, then passes the same object to ParseCommandLine. The environment is read through a
// callback, so the caller decides where the values come from.
std::string DesktopUsage() {
  return "usage: krox [options]\n"
         "Plays Krox in a window.\n" +
         OptionUsage(kDesktop) +
         "Keys of the window (they never reach the game):\n"
         "  F12                   the port's menu (Esc closes it)\n"
         "  PrintScreen, Shift+F12  a 1280 x 960 PNG of the screen to $XDG_PICTURES_DIR\n"
         "  Pause                 halt the machine until the next key\n"
         "  Ctrl+Alt+Up/Down/M    volume up, down, mute (also the volume keys)\n"
         "  Alt+Enter, F11        switch fullscreen\n"
         "The settings of the window are kept in $XDG_CONFIG_HOME/krox/krox.ini.\n";
}

std::string DesktopVersion() { return std::string("krox ") + ProgramVersion(); }

namespace {

// Unset, empty and relative values all become empty: "/data" is kept, "data" is dropped.
std::string AbsolutePath(const char* v) { return v && v[0] == '/' ? v : ""; }

}  // namespace

std::optional<DesktopOptions> ParseDesktopOptions(const std::vector<std::string>& args,
                                                  const EnvironmentReader& environment,
                                                  std::string& error) {
  DesktopOptions o;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = environment(name);
    // An empty variable counts as unset: with LC_ALL empty and LC_MESSAGES unset, LANG decides.
    if (!v || !*v) continue;
    o.language = LocaleNamesEnglish(v) ? Language::English : Language::German;
    // The first variable with a value settles it, even when that means German.
    break;
  }
  o.home = AbsolutePath(environment("HOME"));
  o.dataHome = AbsolutePath(environment("XDG_DATA_HOME"));
  o.configHome = AbsolutePath(environment("XDG_CONFIG_HOME"));
  o.picturesDir = AbsolutePath(environment("XDG_PICTURES_DIR"));
  // Comes last, since the locale's choice would otherwise overwrite a language given as an option.
  if (!ParseCommandLine(kDesktop, args, o, error)) return std::nullopt;
  return o;
}

}  // namespace krox::desktop
