// The headless runner: options, key names and the script commands.
#include "host/headless/Script.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <istream>
#include <ostream>
#include <sstream>

#include "host/headless/Wav.h"
#include "platform/CodePage437.h"

namespace krox {

namespace {

// The blanks between words: every white-space character a text editor may leave.
constexpr std::string_view kBlanks = " \t\v\f\r\n";

std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words;
  for (size_t at = line.find_first_not_of(kBlanks); at != std::string_view::npos;) {
    const size_t end = std::min(line.find_first_of(kBlanks, at), line.size());
    words.emplace_back(line.substr(at, end - at));
    at = line.find_first_not_of(kBlanks, end);
  }
  return words;
}

// A script line as the error message shows it: control characters and bytes that are
// no text escaped, so that the message stays one readable line.
std::string Printable(std::string_view line) {
  std::string shown;
  for (const char ch : line) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x20 && c != 0x7F) {
      shown += ch;
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      shown += escaped;
    }
  }
  return shown;
}

std::optional<long> Number(const std::string& text, long lo, long hi) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text.c_str(), &end, 10);
  // The whole word must be the number (a NUL byte inside it is no end).
  if (end != text.c_str() + text.size() || errno != 0 || v < lo || v > hi) return std::nullopt;
  return v;
}

std::optional<uint8_t> ButtonMask(const std::vector<std::string>& w, size_t at) {
  if (w.size() <= at) return 1;
  if (w.size() > at + 1) return std::nullopt;
  if (w[at] == "left") return 1;
  if (w[at] == "right") return 2;
  if (w[at] == "middle") return 4;
  return std::nullopt;
}

// Set by RequestScriptQuit (a signal handler): lock-free, so that the handler may.
std::atomic<bool> scriptQuit{false};
static_assert(std::atomic<bool>::is_always_lock_free);

// Input events queued at most before the program runs on.
constexpr size_t kMaxQueuedInput = 4096;

// Machine time the program gets for its quit once asked.
constexpr uint64_t kQuitMs = 10000;

}  // namespace

void RequestScriptQuit() { scriptQuit.store(true); }

const char* const kRunnerUsage =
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
    "Script commands (one per line, # starts a comment):\n"
    "  wait MS              run the program for MS milliseconds of machine time\n"
    "  key NAME [N]         press and release a key N times (100 ms each)\n"
    "  type TEXT            type each character of TEXT (100 ms each)\n"
    "  mouse X Y            move the pointer\n"
    "  down [left|right|middle], up [...]   press / release a mouse button\n"
    "  click X Y [button]   move, press, 50 ms, release\n"
    "  shot FILE            write the visual page as a 640 x 350 PNG\n"
    "  pixel X Y            print 'pixel X Y N', N the colour number there\n"
    "Key names: a single character; Enter Esc Backspace Tab Space Up Down Left Right\n"
    "Home End PgUp PgDn Ins Del F1..F12 KP0..KP9 Alt-A..Alt-Z Ctrl-A..Ctrl-Z Ctrl-Break.\n";

std::optional<NamedKey> KeyByName(std::string_view name) {
  NamedKey key;
  if (const auto cp = Utf8ToCp437(name); cp && cp->size() == 1) {
    key.stroke = CharKey(static_cast<uint8_t>((*cp)[0]));
    return key;
  }
  struct Named {
    std::string_view name;
    KeyStroke stroke;
  };
  static constexpr Named kNamed[] = {
      {"Enter", CharKey(13)},           {"Esc", CharKey(27)},
      {"Backspace", CharKey(8)},        {"Tab", CharKey(9)},
      {"Space", CharKey(' ')},          {"Up", ExtendedKey(scan::kUp)},
      {"Down", ExtendedKey(scan::kDown)}, {"Left", ExtendedKey(scan::kLeft)},
      {"Right", ExtendedKey(scan::kRight)}, {"Home", ExtendedKey(scan::kHome)},
      {"End", ExtendedKey(scan::kEnd)}, {"PgUp", ExtendedKey(scan::kPgUp)},
      {"PgDn", ExtendedKey(scan::kPgDn)}, {"Ins", ExtendedKey(scan::kIns)},
      {"Del", ExtendedKey(scan::kDel)},
  };
  for (const Named& n : kNamed) {
    if (n.name == name) {
      key.stroke = n.stroke;
      return key;
    }
  }
  if (name == "Ctrl-Break") {
    key.kind = NamedKey::Kind::CtrlBreak;
    return key;
  }
  if (name.size() >= 2 && name[0] == 'F') {
    if (const auto n = Number(std::string(name.substr(1)), 1, 12)) {
      key.stroke = FunctionKey(static_cast<int>(*n));
      return key;
    }
  }
  if (name.size() == 3 && name.substr(0, 2) == "KP" && name[2] >= '0' && name[2] <= '9') {
    key.kind = NamedKey::Kind::Keypad;
    key.digit = name[2] - '0';
    return key;
  }
  if (name.size() == 5 && name[4] >= 'A' && name[4] <= 'Z') {
    if (name.substr(0, 4) == "Alt-") {
      key.stroke = AltKey(name[4]);
      return key;
    }
  }
  if (name.size() == 6 && name.substr(0, 5) == "Ctrl-" && name[5] >= 'A' && name[5] <= 'Z') {
    key.stroke = CtrlKey(name[5]);
    return key;
  }
  return std::nullopt;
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

std::optional<ScriptLine> ParseScriptLine(const std::string& line, int number, std::string* error) {
  error->clear();
  auto words = Words(line);
  if (words.empty() || words[0][0] == '#') return std::nullopt;  // blank or a comment
  // `type` keeps the rest of the line as it stands, after one blank; a line end
  // (CR of a DOS text file) is no part of it.
  if (words[0] == "type") {
    const size_t at = line.find_first_not_of(kBlanks) + 4;
    std::string text = at < line.size() ? line.substr(at + 1) : std::string();
    if (!text.empty() && text.back() == '\r') text.pop_back();
    words = {"type", std::move(text)};
  }
  const std::string& c = words[0];
  bool ok = false;
  if (c == "wait") ok = words.size() == 2 && Number(words[1], 0, 100'000'000);
  else if (c == "key") ok = (words.size() == 2 || (words.size() == 3 && Number(words[2], 1, 100000))) && KeyByName(words[1]);
  else if (c == "type") ok = Utf8ToCp437(words[1]).has_value();
  else if (c == "mouse") ok = words.size() == 3 && Number(words[1], -10000, 10000) && Number(words[2], -10000, 10000);
  else if (c == "down" || c == "up") ok = ButtonMask(words, 1).has_value();
  else if (c == "click") ok = words.size() >= 3 && Number(words[1], -10000, 10000) && Number(words[2], -10000, 10000) && ButtonMask(words, 3);
  else if (c == "shot") ok = words.size() == 2;
  else if (c == "pixel") ok = words.size() == 3 && Number(words[1], 0, 639) && Number(words[2], 0, 349);
  if (!ok) {
    *error = "script line " + std::to_string(number) + ": cannot understand '" +
             Printable(line) + "'";
    return std::nullopt;
  }
  return ScriptLine{number, std::move(words)};
}

std::optional<std::vector<ScriptLine>> ParseScript(std::istream& script, std::string* error) {
  std::vector<ScriptLine> lines;
  int number = 0;
  for (std::string line; std::getline(script, line);) {
    auto parsed = ParseScriptLine(line, ++number, error);
    if (!error->empty()) return std::nullopt;
    if (parsed) lines.push_back(std::move(*parsed));
  }
  return lines;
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
  auto point = [&](const std::string& x, const std::string& y) {
    give({InputEvent::Kind::MouseMove, {}, static_cast<int>(*Number(x, -10000, 10000)),
          static_cast<int>(*Number(y, -10000, 10000))});
  };
  int number = 0;
  for (std::string text; std::getline(script, text);) {
    if (engine.state() != LockStep::State::Running || scriptQuit.load()) break;
    const auto parsed = ParseScriptLine(text, ++number, &error);
    if (!error.empty()) return reportBad();
    if (!parsed) continue;
    // A long stretch without a shot runs the program now and then, so that the
    // queued input stays small however long the script (the same run either way).
    if (queued >= kMaxQueuedInput && !runToHere()) break;
    const int line = parsed->number;
    const std::vector<std::string>& w = parsed->words;
    const std::string& c = w[0];
    if (c == "wait") {
      pass(static_cast<uint64_t>(*Number(w[1], 0, 100'000'000)));
    } else if (c == "key") {
      const NamedKey k = *KeyByName(w[1]);
      const long times = w.size() == 3 ? *Number(w[2], 1, 100000) : 1;
      for (long i = 0; i < times; ++i) {
        press(k);
        pass(kKeyStrokeMs);
      }
    } else if (c == "type") {
      for (const char ch : Utf8ToCp437(w[1]).value_or("")) {
        give({InputEvent::Kind::Key, CharKey(static_cast<uint8_t>(ch))});
        pass(kTypingMs);
      }
    } else if (c == "mouse") {
      point(w[1], w[2]);
    } else if (c == "down" || c == "up") {
      const uint8_t mask = *ButtonMask(w, 1);
      buttons = c == "down" ? (buttons | mask) : (buttons & ~mask);
      give({InputEvent::Kind::MouseButtons, {}, buttons});
    } else if (c == "click") {
      const uint8_t mask = *ButtonMask(w, 3);
      point(w[1], w[2]);
      give({InputEvent::Kind::MouseButtons, {}, buttons | mask});
      pass(kClickMs);
      give({InputEvent::Kind::MouseButtons, {}, buttons});
    } else if (c == "shot") {
      if (!runToHere()) break;
      // A shot that cannot be written whole is an I/O error (74), and no part of it
      // is left behind.
      if (!engine.Screenshot(w[1])) {
        err << "krox-headless: script line " << line << ": " << engine.failure() << "\n";
        return 74;
      }
    } else if (c == "pixel") {
      if (!runToHere()) break;
      out << "pixel " << w[1] << ' ' << w[2] << ' '
          << int(engine.Pixel(static_cast<int>(*Number(w[1], 0, 639)),
                              static_cast<int>(*Number(w[2], 0, 349))))
          << std::endl;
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
    case LockStep::State::Running:
      out << "running" << std::endl;
      return 0;
    case LockStep::State::Stalled:
    case LockStep::State::Crashed:
      err << "krox-headless: " << engine.failure() << "\n";
      out.flush();
      return 70;
  }
  return 70;
}

}  // namespace krox
