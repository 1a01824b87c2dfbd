// Parsing the desktop program's command line and its environment aliases.
#include "host/desktop/Options.h"

#include <charconv>
#include <cstring>

#ifndef KROX_VERSION
#define KROX_VERSION "unknown"
#endif

namespace krox::desktop {

const char* const kDesktopUsage =
    "usage: krox [options]\n"
    "Plays Krox in a window.\n"
    "  --help                 this list\n"
    "  --version              the version\n"
    "  --fullscreen           start in fullscreen (default: as last time)\n"
    "  --window               start in a window\n"
    "  --size WxH             the window's size, e.g. 1280x960 (default: as last time)\n"
    "  --scale sharp|nearest  whole-factor sharp scaling (default) or nearest pixel\n"
    "  --dir DIR              play in DIR instead of $XDG_DATA_HOME/krox\n"
    "  --levels FILE          play the level file FILE this time (the configuration keeps its own)\n"
    "  --skip-intro           leave the start screen out\n"
    "  --adapter vga|ega      the emulated graphics adapter (default vga)\n"
    "  --no-sound             open no sound device\n"
    "  --lang de|en           the game's language (default: as the locale says)\n"
    "Test and measuring hooks:\n"
    "  --test-present surface|gl  send the changed parts (default) or draw a texture\n"
    "  --test-busy-loop       the game thread spins instead of sleeping\n"
    "  --test-input-log FILE  append every key and mouse event passed on\n"
    "  --test-stats FILE      write the frame counts\n"
    "  --test-latency-log FILE  append the key-to-screen times\n"
    "  --test-virtual-pad FIFO  a virtual game controller driven from FIFO\n"
    "Keys of the window (they never reach the game):\n"
    "  PrintScreen            a 1280 x 960 PNG of the screen to $XDG_PICTURES_DIR\n"
    "  Pause                  halt the machine until the next key\n"
    "  Ctrl+Alt+Up/Down/M     volume up, down, mute (also the volume keys)\n"
    "  Alt+Enter, F11         switch fullscreen\n"
    "The settings of the window are kept in $XDG_CONFIG_HOME/krox/krox.ini.\n";

std::string DesktopVersion() { return std::string("krox ") + KROX_VERSION; }

namespace {

// Window sizes outside these are taken for typing errors.
constexpr int kMinWindowWidth = 320, kMinWindowHeight = 240, kMaxWindowSide = 16384;

bool Set(const char* v) { return v && *v && std::strcmp(v, "0") != 0; }

std::optional<int> WholeNumber(std::string_view s) {
  int n = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
  if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
  return n;
}

std::optional<WindowSize> ParseSize(const std::string& s) {
  const size_t x = s.find('x');
  if (x == std::string::npos) return std::nullopt;
  const auto w = WholeNumber(std::string_view(s).substr(0, x));
  const auto h = WholeNumber(std::string_view(s).substr(x + 1));
  if (!w || !h || *w < kMinWindowWidth || *h < kMinWindowHeight || *w > kMaxWindowSide ||
      *h > kMaxWindowSide)
    return std::nullopt;
  return WindowSize{*w, *h};
}

std::optional<ScaleMode> ParseScale(const std::string& s) {
  if (s == "sharp") return ScaleMode::Sharp;
  if (s == "nearest") return ScaleMode::Nearest;
  return std::nullopt;
}

std::string AbsolutePath(const char* v) { return v && v[0] == '/' ? v : ""; }

// The environment's aliases, under what the command line then overrides.
DesktopOptions FromEnvironment(const EnvironmentReader& env) {
  DesktopOptions o;
  o.skipIntro = Set(env("KROX_SKIP_INTRO"));
  if (const char* v = env("KROX_SCALE")) o.scale = ParseScale(v);
  if (const char* v = env("KROX_PRESENT")) o.presentTexture = std::strcmp(v, "gl") == 0;
  o.busyLoop = Set(env("KROX_BUSY_LOOP"));
  for (auto [name, field] : {std::pair{"KROX_INPUT_LOG", &o.inputLog},
                             {"KROX_STATS", &o.statsFile},
                             {"KROX_LATENCY_LOG", &o.latencyLog},
                             {"KROX_VIRTUAL_PAD", &o.virtualPad}}) {
    if (const char* v = env(name)) *field = v;
  }
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = env(name);
    if (!v || !*v) continue;
    o.language = LocaleNamesEnglish(v) ? Language::English : Language::German;
    break;
  }
  o.home = AbsolutePath(env("HOME"));
  o.dataHome = AbsolutePath(env("XDG_DATA_HOME"));
  o.configHome = AbsolutePath(env("XDG_CONFIG_HOME"));
  o.picturesDir = AbsolutePath(env("XDG_PICTURES_DIR"));
  return o;
}

}  // namespace

std::optional<DesktopOptions> ParseDesktopOptions(const std::vector<std::string>& args,
                                                  const EnvironmentReader& environment,
                                                  std::string& error) {
  DesktopOptions o = FromEnvironment(environment);
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> inlineValue;
    if (const size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      inlineValue = name.substr(eq + 1);
      name.resize(eq);
    }
    // The option's value: after '=' or the next argument.
    auto value = [&]() -> std::optional<std::string> {
      if (inlineValue) return inlineValue;
      if (i + 1 < args.size()) return args[++i];
      return std::nullopt;
    };
    auto fail = [&](const std::string& why) {
      error = why;
      return std::nullopt;
    };
    const bool flag = name == "--help" || name == "-h" || name == "--version" ||
                      name == "--fullscreen" || name == "--window" || name == "--skip-intro" ||
                      name == "--no-sound" || name == "--test-busy-loop";
    if (flag && inlineValue) return fail(name + " takes no value");

    if (name == "--help" || name == "-h") {
      o.action = DesktopOptions::Action::Help;
    } else if (name == "--version") {
      if (o.action == DesktopOptions::Action::Play) o.action = DesktopOptions::Action::Version;
    } else if (name == "--fullscreen" || name == "--window") {
      o.fullscreen = name == "--fullscreen";
    } else if (name == "--skip-intro") {
      o.skipIntro = true;
    } else if (name == "--no-sound") {
      o.sound = false;
    } else if (name == "--test-busy-loop") {
      o.busyLoop = true;
    } else if (name == "--size") {
      const auto v = value();
      if (!v) return fail("--size needs WIDTHxHEIGHT, e.g. 1280x960");
      o.size = ParseSize(*v);
      if (!o.size)
        return fail("--size '" + *v +
                    "': give WIDTHxHEIGHT, at least 320x240, at most 16384x16384");
    } else if (name == "--scale") {
      const auto v = value();
      if (!v || !(o.scale = ParseScale(*v))) return fail("--scale needs sharp or nearest");
    } else if (name == "--dir") {
      const auto v = value();
      if (!v || v->empty()) return fail("--dir needs a folder");
      o.dir = *v;
    } else if (name == "--levels") {
      const auto v = value();
      if (!v || v->empty()) return fail("--levels needs a level file");
      o.levels = *v;
    } else if (name == "--adapter") {
      const auto v = value();
      if (v && *v == "vga") o.adapter = Graphics::kVga;
      else if (v && *v == "ega") o.adapter = Graphics::kEga;
      else return fail("--adapter needs vga or ega");
    } else if (name == "--lang") {
      const auto v = value();
      const auto language = v ? LanguageByName(*v) : std::nullopt;
      if (!language) return fail("--lang needs de or en");
      o.language = *language;
    } else if (name == "--test-present") {
      const auto v = value();
      if (!v || (*v != "surface" && *v != "gl")) return fail("--test-present needs surface or gl");
      o.presentTexture = *v == "gl";
    } else if (name == "--test-input-log" || name == "--test-stats" ||
               name == "--test-latency-log" || name == "--test-virtual-pad") {
      const auto v = value();
      if (!v || v->empty()) return fail(name + " needs a file");
      std::string& field = name == "--test-input-log"     ? o.inputLog
                           : name == "--test-stats"       ? o.statsFile
                           : name == "--test-latency-log" ? o.latencyLog
                                                          : o.virtualPad;
      field = *v;
    } else {
      return fail("unknown option '" + args[i] + "' (krox --help lists them)");
    }
  }
  return o;
}

}  // namespace krox::desktop
