// SPDX-License-Identifier: GPL-2.0-or-later
// krox, the game in a desktop window: the game thread runs the program on the
// emulated PC, the main thread is its monitor, keyboard, mouse and loudspeaker.
// The options (Options.h) are parsed here once and handed to the parts that use them.
#include <SDL.h>
#include <pthread.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "game/Program.h"
#include "host/desktop/DesktopPacer.h"
#include "host/desktop/EventLoop.h"
#include "host/desktop/EventPost.h"
#include "host/desktop/HostKeys.h"
#include "host/desktop/HostSettings.h"
#include "host/desktop/HostWait.h"
#include "host/desktop/LevelsDrive.h"
#include "host/desktop/Options.h"
#include "host/desktop/PlayFolder.h"
#include "host/desktop/PlaybackKeys.h"
#include "host/desktop/Presenter.h"
#include "host/desktop/QuietAlsa.h"
#include "host/desktop/QuitSignals.h"
#include "host/desktop/ReplaysFolder.h"
#include "host/desktop/Resume.h"
#include "host/desktop/Screenshot.h"
#include "host/desktop/VirtualPad.h"
#include "host/desktop/x11/X11.h"
#include "host/replay/ReplayFile.h"
#include "host/replay/RunRecorder.h"
#include "host/sdl/AudioOut.h"
#include "host/sdl/LocalTime.h"

namespace {

using namespace krox;
using namespace krox::desktop;

// Whether the environment names a display (or picks a video driver itself).
bool DisplayNamed() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
    const char* v = std::getenv(name);
    if (v && *v) return true;
  }
  return false;
}

int NoDisplay() {
  std::fprintf(stderr,
               "krox: no display to open its window on; start it in a desktop session "
               "(DISPLAY or WAYLAND_DISPLAY set), or run krox-headless, which needs none\n");
  return 1;
}

// Owns SDL from a successful SDL_Init on.
struct SdlSession {
  ~SdlSession() { SDL_Quit(); }
};

// $XDG_CONFIG_HOME/krox/krox.ini (~/.config/krox/krox.ini); empty without a home.
std::string SettingsPath(const DesktopOptions& options) {
  if (!options.configHome.empty()) return options.configHome + "/krox/krox.ini";
  if (!options.home.empty()) return options.home + "/.config/krox/krox.ini";
  return {};
}

// The remembered settings; `writable` false when the file is the player's to keep
// (read-only, unreadable, not a plain file), which is said once here.
HostSettings ReadSettings(const std::string& path, bool& writable) {
  writable = !path.empty();
  if (path.empty()) return {};
  std::string problem;
  SettingsFileState state = SettingsFileState::Missing;
  const HostSettings settings = LoadHostSettings(path, state, problem);
  writable = state != SettingsFileState::Kept;
  if (!writable) {
    if (problem.empty())
      std::fprintf(stderr,
                   "krox: %s is read-only: the window's settings are read from it, not kept\n",
                   path.c_str());
    else
      std::fprintf(stderr, "krox: %s: %s; the defaults are used and the file is left as it is\n",
                   path.c_str(), problem.c_str());
    return settings;
  }
  if (problem.empty()) return settings;
  std::fprintf(stderr, "krox: %s: %s; the defaults replace it\n", path.c_str(), problem.c_str());
  std::string error;
  if (!SaveHostSettings(path, settings, error))
    std::fprintf(stderr, "krox: cannot write %s: %s\n", path.c_str(), error.c_str());
  return settings;
}

int RunDesktop(const DesktopOptions& options) {
  std::string error;
  const std::optional<PlayFolder> folder = FindPlayFolder(options, error);
  if (!folder) {
    std::fprintf(stderr, "krox: %s\n", error.c_str());
    return 1;
  }
  LevelsDrive levels;
  if (!options.levels.empty() && !levels.Prepare(options.levels, error)) {
    std::fprintf(stderr, "krox: %s\n", error.c_str());
    return 1;
  }
  const std::string settingsPath = SettingsPath(options);
  bool settingsWritable = false;
  HostSettings settings = ReadSettings(settingsPath, settingsWritable);

  Presenter presenter(options, settings);
  if (!presenter.Open(error)) {
    std::fprintf(stderr, "krox: cannot open the window: %s\n", error.c_str());
    return 1;
  }

  // A game the host ended last time in this folder goes on, unless it cannot be
  // replayed exactly (then the game starts afresh and says why).
  // krox --replay FILE shows a record instead, on a scratch copy of its files.
  const bool showing = !options.replayPath.empty();
  std::optional<Resume> resume;
  if (showing) {
    auto record = replay::ReadReplayFile(options.replayPath, &error);
    if (!record) {
      std::fprintf(stderr, "krox: %s\n", error.c_str());
      return replay::kBadReplayExit;
    }
    resume = Resume{std::move(*record), ""};
  } else if (!options.noResume && options.levels.empty()) {
    // A --levels run resumes nothing and is kept for nothing: its level file lives on
    // a drive of its own that the record does not hold.
    resume = ClaimResume(folder->dir);
  }
  CatchUp catchUp;
  if (showing && !catchUp.Prepare(*resume, folder->shipped, error)) {
    std::fprintf(stderr, "krox: %s: %s\n", options.replayPath.c_str(), error.c_str());
    return replay::kBadReplayExit;
  }
  if (resume && !showing && !catchUp.Prepare(*resume, folder->shipped, error)) {
    std::fprintf(stderr, "krox: the game ended last time is not resumed: %s\n", error.c_str());
    std::remove(resume->claimedPath.c_str());
    resume.reset();
  }

  MachineConfig config;
  config.clockStartSeconds = sdl::LocalSecondsOfDay();
  config.numLockOn = SDL_GetModState() & KMOD_NUM;
  // The port menu's choices for this start, unless the command line says otherwise.
  config.skipIntro = options.skipIntro || !settings.startScreen;
  config.adapter = options.adapter;
  config.language =
      options.languageAsked ? options.language : settings.language.value_or(options.language);
  if (!options.levels.empty()) config.levelFile = LevelsDrive::kDosPath;
  if (resume) config = resume->record.config;  // the machine the game was played on
  Machine machine(config);
  // A resumed run catches up on a copy of the files as the game found them.
  machine.dos.Mount('C', resume ? catchUp.folder() : folder->dir);
  if (!options.levels.empty()) machine.dos.Mount('L', levels.folder(), true);
  machine.dos.SetCurrentDrive('C');
  // Every run is recorded (a replay shown, to compare where it ends).
  replay::RunRecorder recorder(machine, folder->shipped,
                               resume ? &resume->record.listing : nullptr);

  Uint32 frameEvent = 0;
  HostWait wait(presenter.window());
  WakeOnQuitSignal(wait.eventFd());
  EventPost post(wait);
  DesktopPacer pacer(machine, !options.busyLoop, [&frameEvent, &post] { post.Push(frameEvent); });
  // Game controllers are welcome, not needed.
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
  sdl::AudioOut audio(
      machine.audio, [&pacer] { return pacer.MachineNowUs(); }, [&wait] { wait.Wake(); });
  // Without a device the game runs silent, and nothing is kept for a renderer
  // that never comes.
  QuietAlsaErrors();
  const bool sounding = options.sound && audio.Start();
  if (options.sound && !sounding) std::fprintf(stderr, "krox: no sound device; playing silently\n");
  if (!sounding) machine.audio.SetHeard(false);
  HostKeys hostKeys(machine, presenter, sounding ? &audio : nullptr,
                    ShotFolder(options, folder->dir), settings);
  EventLoop loop(machine, pacer, presenter, hostKeys, wait, sounding ? &audio : nullptr, options,
                 settings, settingsWritable ? settingsPath : std::string());
  VirtualPad virtualPad(options.virtualPad, [&wait] { wait.Wake(); });
  frameEvent = loop.frameEvent();
  pacer.ShowFramesHere([&loop](Frame& frame) { return loop.ShowOnGameThread(frame); },
                       presenter.RefreshIntervalUs());
  machine.SetPacer(&pacer, 0);
  PlaybackKeys playbackKeys(machine, pacer, sounding ? &audio : nullptr);
  playbackKeys.SetSay([&loop](const std::string& text) { loop.SayLater(text); });
  if (showing) {
    machine.CloseHostInput();
    loop.firstKeys = [&playbackKeys](const SDL_KeyboardEvent& key) {
      return playbackKeys.Handle(key);
    };
    // A record that ends with the program still running stays on its last picture.
    const replay::RunRecord& shown = resume->record;
    if (!shown.final || !shown.final->exitCode) {
      pacer.HaltAt(shown.final ? shown.final->endUs
                               : (shown.events.empty() ? 0 : shown.events.back().us));
    }
    catchUp.Show(machine, recorder, [&playbackKeys] { playbackKeys.Ended(); });
  } else if (resume) {
    pacer.SetCatchingUp(true);
    if (sounding) audio.Hush(true);
    // The moment the game was left at, as the machine's clock told it.
    const replay::RunRecord& left = resume->record;
    const uint64_t leftUs =
        left.final ? left.final->endUs : (left.events.empty() ? 0 : left.events.back().us);
    const uint64_t daySeconds = (left.config.clockStartSeconds + leftUs / 1000000) % 86400;
    char moment[8];
    std::snprintf(moment, sizeof moment, "%02u:%02u", static_cast<unsigned>(daySeconds / 3600),
                  static_cast<unsigned>(daySeconds / 60 % 60));
    std::string resumed = page::PortTextsOf(config.language).resumed;
    resumed.replace(resumed.find("%s"), 2, moment);
    const auto caughtUpFrom = std::chrono::steady_clock::now();
    catchUp.Start(machine, recorder, folder->dir, [&, caughtUpFrom, resumed] {
      pacer.SetCatchingUp(false);
      audio.Hush(false);
      const auto took = std::chrono::steady_clock::now() - caughtUpFrom;
      std::fprintf(stderr,
                   "krox: the game ended last time goes on (%.1f s of play caught up in %lld ms)\n",
                   static_cast<double>(machine.NowUs()) / 1e6,
                   static_cast<long long>(
                       std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
      loop.SayLater(resumed);
    });
  }

  int exitCode = 1;
  std::thread game([&] {
    pthread_setname_np(pthread_self(), "krox-game");
    try {
      exitCode = RunKrox(machine);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "krox: %s\n", e.what());
    } catch (...) {
      std::fprintf(stderr, "krox: the game thread ended unexpectedly\n");
    }
    post.Push(loop.gameEndedEvent());
  });
  loop.Run();
  WakeOnQuitSignal(-1);  // the wait and its eventfd go
  // The window goes from here on: nothing more is pushed to it, and what was sent
  // before is handled by the X server while the window is still there.
  post.Close();
  game.join();
  recorder.Finish(exitCode);
  if (showing) {
    // A replay shown is no run of the player's: it is compared, not kept. Only one
    // that ends with the program's exit is played to its end by itself.
    const replay::FinalState& f = *recorder.record().final;
    const auto& want = resume->record.final;
    const bool toItsEnd = want && want->exitCode && !machine.PlayingBack();
    if (const auto differs = toItsEnd ? catchUp.Compare(machine, f) : std::nullopt) {
      std::printf("krox: %s: %s\n", options.replayPath.c_str(), differs->c_str());
    } else if (toItsEnd) {
      std::printf(
          "the replay ended as recorded: display %016llx palette %016llx files %016llx "
          "top ten %016llx\n",
          static_cast<unsigned long long>(f.display), static_cast<unsigned long long>(f.palette),
          static_cast<unsigned long long>(f.files), static_cast<unsigned long long>(f.topTen));
    }
  } else if (options.levels.empty()) {
    if (const auto kept = ResumeRecordOf(recorder.record())) {
      if (!KeepResume(folder->dir, *kept, error))
        std::fprintf(stderr, "krox: the game cannot be kept to resume: %s\n", error.c_str());
    }
    // Every run is kept; a disk that cannot take it costs the replay, never the game.
    if (const std::string replays = ReplaysFolder(options); !replays.empty()) {
      if (!KeepRun(replays, recorder.record(), machine.gameNotes, error))
        std::fprintf(stderr, "krox: the run's replay was not kept: %s\n", error.c_str());
    }
  }
  if (resume && !showing) std::remove(resume->claimedPath.c_str());
  if (settingsWritable) {
    presenter.Remember(settings);
    hostKeys.Remember(settings);
    if (!SaveHostSettings(settingsPath, settings, error))
      std::fprintf(stderr, "krox: cannot keep the window's settings in %s: %s\n",
                   settingsPath.c_str(), error.c_str());
  }
  x11::Settle(presenter.window());
  return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const std::optional<DesktopOptions> options = ParseDesktopOptions(
      std::vector<std::string>(argv + 1, argv + argc),
      [](const char* name) { return std::getenv(name); }, error);
  if (!options) {
    std::cerr << "krox: " << error << "\n";
    return kUsageExitCode;
  }
  if (options->action == DesktopOptions::Action::Help) {
    std::cout << DesktopUsage();
    return 0;
  }
  if (options->action == DesktopOptions::Action::ListReplays) {
    std::cout << ReplaysListing(ReplaysFolder(*options));
    return 0;
  }
  if (options->action == DesktopOptions::Action::Version) {
    std::cout << DesktopVersion() << "\n";
    return 0;
  }
  // From the first moment on a quit signal is a host quit, never a kill.
  CatchQuitSignals();
  // A file size limit makes a write fail (a failed save, reported) instead of killing us.
  std::signal(SIGXFSZ, SIG_IGN);
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // Only X named: no need to try Wayland, which complains when it finds nothing.
  if (!std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER"))
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  // The game thread puts frames to the X server on SDL's connection (x11/X11.h).
  x11::InitThreads();
  if (!DisplayNamed() || SDL_Init(SDL_INIT_VIDEO) != 0) return NoDisplay();
  SdlSession session;
  // SDL falls back to drawing into memory when it finds no display.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (!std::getenv("SDL_VIDEODRIVER") && (driver == "offscreen" || driver == "dummy"))
    return NoDisplay();
  x11::LogErrors();
  return RunDesktop(*options);
}
