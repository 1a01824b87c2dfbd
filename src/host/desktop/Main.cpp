// krox, the game in a desktop window: the game thread runs the program on the
// emulated PC, the main thread is its monitor, keyboard, mouse and loudspeaker.
//
// KROX_BUSY_LOOP=1 (a benchmark switch) keeps the game thread spinning instead of
// sleeping while the machine is ahead of the wall clock, as a plain port would run.
#include <SDL.h>
#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <thread>

#include "game/Program.h"
#include "host/desktop/DesktopPacer.h"
#include "host/desktop/EventLoop.h"
#include "host/desktop/EventPost.h"
#include "host/desktop/PlayFolder.h"
#include "host/desktop/QuitSignals.h"
#include "host/desktop/Presenter.h"
#include "host/desktop/VirtualPad.h"
#include "host/desktop/XErrors.h"
#include "host/sdl/AudioOut.h"
#include "host/sdl/LocalTime.h"

namespace {

using namespace krox;
using namespace krox::desktop;

bool BusyLoopRequested() {
  const char* v = std::getenv("KROX_BUSY_LOOP");
  return v && *v && std::string(v) != "0";
}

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

// The language the locale names: the first of LC_ALL, LC_MESSAGES and LANG that is
// set decides, as for any program's messages; English where it names English.
Language LocaleLanguage() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(name);
    if (v && *v) return LocaleNamesEnglish(v) ? Language::English : Language::German;
  }
  return Language::German;
}

// Owns SDL from a successful SDL_Init on.
struct SdlSession {
  ~SdlSession() { SDL_Quit(); }
};

int RunDesktop(Language language) {
  std::string error;
  const std::optional<PlayFolder> folder = FindPlayFolder(error);
  if (!folder) {
    std::fprintf(stderr, "krox: %s\n", error.c_str());
    return 1;
  }

  Presenter presenter;
  if (!presenter.Open(error)) {
    std::fprintf(stderr, "krox: cannot open the window: %s\n", error.c_str());
    return 1;
  }

  MachineConfig config;
  config.clockStartSeconds = sdl::LocalSecondsOfDay();
  config.numLockOn = SDL_GetModState() & KMOD_NUM;
  config.language = language;
  if (const char* v = std::getenv("KROX_SKIP_INTRO")) config.skipIntro = *v && std::string(v) != "0";
  Machine machine(config);
  machine.dos.Mount('C', folder->dir);
  machine.dos.SetCurrentDrive('C');

  Uint32 frameEvent = 0;
  EventPost post;
  DesktopPacer pacer(machine, !BusyLoopRequested(), [&frameEvent, &post] { post.Push(frameEvent); });
  // Game controllers are welcome, not needed.
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
  EventLoop loop(machine, pacer, presenter);
  VirtualPad virtualPad;
  frameEvent = loop.frameEvent();
  machine.SetPacer(&pacer, 0);

  sdl::AudioOut audio(machine.audio, [&pacer] { return pacer.MachineNowUs(); });
  // Without a device the game runs silent, and nothing is kept for a renderer
  // that never comes.
  if (!audio.Start()) machine.audio.SetHeard(false);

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
  // The window goes from here on: nothing more is pushed to it, and what was sent
  // before is handled by the X server while the window is still there.
  post.Close();
  game.join();
  SettleX(presenter.window());
  return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
  // The one option: --lang de|en, which wins over the locale.
  Language language = LocaleLanguage();
  if (argc == 3 && std::string(argv[1]) == "--lang" && LanguageByName(argv[2])) {
    language = *LanguageByName(argv[2]);
  } else if (argc > 1) {
    std::fprintf(stderr, "usage: krox [--lang de|en] (krox-headless runs scripts)\n");
    return 2;
  }
  // From the first moment on a quit signal is a host quit, never a kill.
  CatchQuitSignals();
  // A file size limit makes a write fail (a failed save, reported) instead of killing us.
  std::signal(SIGXFSZ, SIG_IGN);
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // Only X named: no need to try Wayland, which complains when it finds nothing.
  if (!std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  if (!DisplayNamed() || SDL_Init(SDL_INIT_VIDEO) != 0) return NoDisplay();
  SdlSession session;
  // SDL falls back to drawing into memory when it finds no display.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (!std::getenv("SDL_VIDEODRIVER") && (driver == "offscreen" || driver == "dummy")) return NoDisplay();
  LogXErrors();
  return RunDesktop(language);
}
