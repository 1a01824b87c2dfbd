// The headless runner: its options and the playing of a script.
#include "host/headless/Script.h"

#include <sys/stat.h>

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstdio>
#include <istream>
#include <ostream>
#include <sstream>

#include "host/headless/Wav.h"
#include "platform/CodePage437.h"

namespace krox {

namespace {

// One visitor made of a lambda per command.
template <class... Steps>
struct Overloaded : Steps... {
  using Steps::operator()...;
};
template <class... Steps>
Overloaded(Steps...) -> Overloaded<Steps...>;  // for compilers without aggregate deduction

// Set by RequestScriptQuit (a signal handler): lock-free, so that the handler may.
std::atomic<bool> scriptQuit{false};
static_assert(std::atomic<bool>::is_always_lock_free);

// Input events queued at most before the program runs on.
constexpr size_t kMaxQueuedInput = 4096;

// Machine time the program gets for its quit once asked.
constexpr uint64_t kQuitMs = 10000;

}  // namespace

void RequestScriptQuit() { scriptQuit.store(true); }

const std::string& RunnerUsage() {
  static const std::string usage =
      "usage: krox-headless [options]\n"
      "Runs Krox with virtual time, driven by a script (default: standard input).\n"
      "  --script FILE        read the script from FILE\n"
      "  --dir DIR            mount DIR as drive C: and make it current (default .)\n"
      "  --adapter A          vga (default), ega, 8514, cga or hercules\n"
      "  --no-mouse           no mouse driver\n"
      "  --num-lock on|off    the host's Num Lock at start (default off)\n"
      "  --clock HH:MM:SS     the machine clock at start (default 12:00:00)\n"
      "  --drive L=DIR        mount another drive; L= alone: a drive without a disk\n"
      "  --no-sound-card      no Sound Blaster at 220h\n"
      "  --audio FILE.wav     write everything played (48 kHz, 16-bit, mono)\n"
      "  --skip-intro         leave the start screen out (no picture files needed)\n"
      "  --lang de|en         the program's language (default de, whatever the locale)\n"
      "  --level-file PATH    read this level file (a DOS path) instead of the configuration's\n"
      "  --start-level N      the first game starts at level N (1-255)\n"
      "  --one-game           play one game at once, then end (0: every level cleared, 3: not)\n"
      "Script commands (one per line, # starts a comment):\n"
      "  wait MS              run the program for MS milliseconds of machine time\n"
      "  key NAME [N]         press and release a key N times (100 ms each)\n"
      "  type TEXT            type each character of TEXT (100 ms each)\n"
      "  mouse X Y            move the pointer\n"
      "  down [left|right|middle], up [...]   press / release a mouse button\n"
      "  click X Y [button]   move, press, 50 ms, release\n"
      "  shot FILE            write the visual page as a 640 x 350 PNG\n"
      "  pixel X Y            print 'pixel X Y N', N the colour number there\n" +
      KeyNamesUsage();
  return usage;
}

std::optional<RunnerOptions> ParseRunnerOptions(const std::vector<std::string>& args,
                                                std::string* error, bool* help) {
  RunnerOptions o;
  *help = false;
  auto fail = [&](const std::string& message) -> std::optional<RunnerOptions> {
    *error = message;
    return std::nullopt;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> const std::string* { return i + 1 < args.size() ? &args[++i] : nullptr; };
    if (a == "--help" || a == "-h") {
      *help = true;
      return o;
    } else if (a == "--script") {
      const auto* v = value();
      if (!v) return fail("--script needs a file");
      o.scriptPath = *v;
    } else if (a == "--dir") {
      const auto* v = value();
      if (!v) return fail("--dir needs a directory");
      o.machine.dir = *v;
    } else if (a == "--adapter") {
      const auto* v = value();
      if (!v) return fail("--adapter needs vga, ega, 8514, cga or hercules");
      if (*v == "vga") o.machine.adapter = Graphics::kVga;
      else if (*v == "ega") o.machine.adapter = Graphics::kEga;
      else if (*v == "8514") o.machine.adapter = Graphics::kIbm8514;
      else if (*v == "cga") o.machine.adapter = Graphics::kCga;
      else if (*v == "hercules") o.machine.adapter = Graphics::kHercules;
      else return fail("unknown adapter '" + *v + "' (vga, ega, 8514, cga or hercules)");
    } else if (a == "--no-mouse") {
      o.machine.mouse = false;
    } else if (a == "--num-lock") {
      const auto* v = value();
      if (!v || (*v != "on" && *v != "off")) return fail("--num-lock needs on or off");
      o.machine.numLockOn = *v == "on";
    } else if (a == "--clock") {
      const auto* v = value();
      int h = 0, m = 0, s = 0;
      char c1 = 0, c2 = 0, extra = 0;
      if (!v || std::sscanf(v->c_str(), "%d%c%d%c%d%c", &h, &c1, &m, &c2, &s, &extra) != 5 ||
          c1 != ':' || c2 != ':' || h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59)
        return fail("--clock needs HH:MM:SS");
      o.machine.clockStartSeconds = static_cast<uint32_t>(h * 3600 + m * 60 + s);
    } else if (a == "--drive") {
      const auto* v = value();
      if (!v || v->size() < 2 || (*v)[1] != '=' || std::toupper((*v)[0]) < 'A' ||
          std::toupper((*v)[0]) > 'Z')
        return fail("--drive needs L=DIR");
      o.machine.drives.emplace_back(static_cast<char>(std::toupper((*v)[0])), v->substr(2));
    } else if (a == "--skip-intro") {
      o.machine.skipIntro = true;
    } else if (a == "--level-file") {
      const auto* v = value();
      if (!v || v->empty()) return fail("--level-file needs a DOS path, e.g. L:\\SET.XRL");
      o.machine.levelFile = *v;
    } else if (a == "--start-level") {
      const auto* v = value();
      const int level = v ? std::atoi(v->c_str()) : 0;
      if (level < 1 || level > 255 || std::to_string(level) != *v)
        return fail("--start-level needs a level 1-255");
      o.machine.startLevel = static_cast<uint8_t>(level);
    } else if (a == "--one-game") {
      o.machine.oneGame = true;
    } else if (a == "--lang") {
      const auto* v = value();
      const auto language = v ? LanguageByName(*v) : std::nullopt;
      if (!language) return fail("--lang needs de or en");
      o.machine.language = *language;
    } else if (a == "--no-sound-card") {
      o.machine.soundCard = false;
    } else if (a == "--audio") {
      const auto* v = value();
      if (!v) return fail("--audio needs a file");
      o.audioPath = *v;
      o.machine.captureAudio = true;
    } else {
      return fail("unknown option '" + a + "'");
    }
  }
  return o;
}

std::optional<std::string> MissingFolder(const RunnerOptions& options) {
  auto isFolder = [](const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
  };
  if (!isFolder(options.machine.dir)) return "--dir: no such folder '" + options.machine.dir + "'";
  for (const auto& [letter, dir] : options.machine.drives) {
    if (!dir.empty() && !isFolder(dir)) {
      return std::string("--drive ") + letter + ": no such folder '" + dir + "'";
    }
  }
  return std::nullopt;
}

int RunScript(const RunnerOptions& options, std::istream& script, std::ostream& out,
              std::ostream& err, uint64_t* endUs) {
  // The script is read line by line, never held whole. A script that can be read
  // twice (a file) is checked whole first, so that a bad line is reported before
  // anything runs; from a pipe, a bad line ends the script where it stands.
  std::string error;
  auto reportBad = [&] {
    err << "krox-headless: " << error << "\n";
    return 64;
  };
  if (const auto start = script.tellg(); start != std::istream::pos_type(-1)) {
    int number = 0;
    for (std::string text; std::getline(script, text);) {
      ParseScriptLine(text, ++number, &error);
      if (!error.empty()) return reportBad();
    }
    script.clear();
    script.seekg(start);
  }

  LockStep engine(options.machine);
  // The script's input goes ahead on the engine's schedule, each piece at the
  // machine time where the script stands; the program runs only when the script
  // looks at it (shot, pixel) and at the end: a long script hands control over a few
  // times, not once per key. A quit request holds the program at once.
  engine.SetInterrupt(&scriptQuit);
  uint64_t at = engine.NowUs();
  uint8_t buttons = 0;
  size_t queued = 0;  // input scheduled since the program last ran
  auto give = [&](const InputEvent& e) {
    engine.Schedule(at, e);
    ++queued;
  };
  auto pass = [&](uint64_t ms) { at += ms * 1000; };
  auto runToHere = [&] {
    queued = 0;
    engine.RunUntil(at);
    return engine.state() == LockStep::State::Running && !scriptQuit.load();
  };
  auto press = [&](const NamedKey& k) {
    switch (k.kind) {
      case NamedKey::Kind::Stroke: give({InputEvent::Kind::Key, k.stroke}); break;
      case NamedKey::Kind::Keypad: give({InputEvent::Kind::Keypad, {}, k.digit}); break;
      case NamedKey::Kind::CtrlBreak: give({InputEvent::Kind::CtrlBreak}); break;
    }
  };
  // What each command does; false when the script cannot go on.
  bool shotFailed = false;
  const auto step = Overloaded{
      [&](const command::Wait& c) {
        pass(c.ms);
        return true;
      },
      [&](const command::Key& c) {
        for (long i = 0; i < c.times; ++i) {
          press(c.key);
          pass(kKeyStrokeMs);
        }
        return true;
      },
      [&](const command::Type& c) {
        for (const char ch : c.text) {
          give({InputEvent::Kind::Key, CharKey(static_cast<uint8_t>(ch))});
          pass(kTypingMs);
        }
        return true;
      },
      [&](const command::Mouse& c) {
        give({InputEvent::Kind::MouseMove, {}, c.x, c.y});
        return true;
      },
      [&](const command::Button& c) {
        buttons = c.down ? (buttons | c.mask) : (buttons & ~c.mask);
        give({InputEvent::Kind::MouseButtons, {}, buttons});
        return true;
      },
      [&](const command::Click& c) {
        give({InputEvent::Kind::MouseMove, {}, c.x, c.y});
        give({InputEvent::Kind::MouseButtons, {}, buttons | c.mask});
        pass(kClickMs);
        give({InputEvent::Kind::MouseButtons, {}, buttons});
        return true;
      },
      [&](const command::Shot& c) {
        if (!runToHere()) return false;
        shotFailed = !engine.Screenshot(c.file);
        return !shotFailed;
      },
      [&](const command::Pixel& c) {
        if (!runToHere()) return false;
        out << "pixel " << c.x << ' ' << c.y << ' ' << int(engine.Pixel(c.x, c.y)) << std::endl;
        return true;
      },
  };
  int number = 0;
  for (std::string text; std::getline(script, text);) {
    if (engine.state() != LockStep::State::Running || scriptQuit.load()) break;
    const auto command = ParseScriptLine(text, ++number, &error);
    if (!error.empty()) return reportBad();
    if (!command) continue;
    // A long stretch without a shot runs the program now and then, so that the
    // queued input stays small however long the script (the same run either way).
    if (queued >= kMaxQueuedInput && !runToHere()) break;
    if (!std::visit(step, command->what)) {
      if (!shotFailed) break;
      // A shot that cannot be written whole is an I/O error (74), and no part of it
      // is left behind.
      err << "krox-headless: script line " << command->line << ": " << engine.failure() << "\n";
      return 74;
    }
  }
  if (engine.state() == LockStep::State::Running && !scriptQuit.load()) engine.RunUntil(at);

  if (scriptQuit.load() && engine.state() == LockStep::State::Running) {
    engine.SetInterrupt(nullptr);
    engine.RequestHostQuit();
    engine.RunFor(kQuitMs);
  }
  if (endUs) *endUs = engine.NowUs();

  if (!options.audioPath.empty()) {
    if (!WriteWav(options.audioPath, engine.audio())) {
      err << "krox-headless: cannot write " << options.audioPath << "\n";
    }
  }
  switch (engine.state()) {
    case LockStep::State::Exited:
      out << "exit " << *engine.exitCode() << std::endl;
      return *engine.exitCode();
    case LockStep::State::Running: out << "running" << std::endl; return 0;
    case LockStep::State::Stalled:
    case LockStep::State::Crashed:
      err << "krox-headless: " << engine.failure() << "\n";
      out.flush();
      return 70;
  }
  return 70;
}

}  // namespace krox
