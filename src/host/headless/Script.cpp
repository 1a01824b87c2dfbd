// SPDX-License-Identifier: GPL-2.0-or-later
// The headless runner: its options and the playing of a script.
#include "host/headless/Script.h"

#include <sys/stat.h>

#include <atomic>
#include <cctype>
#include <cstdio>
#include <istream>
#include <ostream>
#include <sstream>

#include "host/headless/Wav.h"
#include "host/options/OptionTable.h"
#include "host/options/OptionTexts.h"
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
      "Runs Krox with virtual time, driven by a script (default: standard input).\n" +
      OptionUsage(kRunner) +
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
  HostOptions h;
  if (!ParseCommandLine(kRunner, args, h, *error)) return std::nullopt;
  *help = h.action == HostOptions::Action::Help;
  RunnerOptions o;
  o.version = h.action == HostOptions::Action::Version;
  o.scriptPath = h.scriptPath;
  o.audioPath = h.audioPath;
  HeadlessOptions& m = o.machine;
  if (!h.dir.empty()) m.dir = h.dir;
  m.adapter = h.adapter;
  m.mouse = h.mouse;
  m.numLockOn = h.numLockOn;
  m.clockStartSeconds = h.clockStartSeconds;
  m.drives = h.drives;
  m.soundCard = h.soundCard;
  m.captureAudio = !h.audioPath.empty();
  m.skipIntro = h.skipIntro;
  m.language = h.language;
  m.levelFile = h.levelFile;
  m.startLevel = h.startLevel;
  m.oneGame = h.oneGame;
  o.recordPath = h.recordPath;
  o.replayPath = h.replayPath;
  o.endShot = h.endShot;
  o.shippedDir = h.shippedDir;
  o.verify = h.verify;
  if ((o.verify || !o.endShot.empty()) && o.replayPath.empty()) {
    *error = "--verify and --end-shot need --replay FILE";
    return std::nullopt;
  }
  if (!o.recordPath.empty() && !o.replayPath.empty()) {
    *error = "--record and --replay go one at a time";
    return std::nullopt;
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
  const std::optional<int> given = options.finish ? options.finish(engine) : std::nullopt;
  int code = 70;
  switch (engine.state()) {
    case LockStep::State::Exited:
      out << "exit " << *engine.exitCode() << std::endl;
      code = *engine.exitCode();
      break;
    case LockStep::State::Running:
      out << "running" << std::endl;
      code = 0;
      break;
    case LockStep::State::Stalled:
    case LockStep::State::Crashed:
      err << "krox-headless: " << engine.failure() << "\n";
      out.flush();
      return 70;
  }
  return given.value_or(code);
}

}  // namespace krox
