// krox in a browser page: the program runs on the page's one thread; the machine's
// pacing yields to the browser (Asyncify), which meanwhile draws, takes the keys and
// the mouse and plays the sound. Drive C: is /krox, filled by files.js with the
// shipped data and the files that earlier games saved in the browser.
#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <exception>

#include "game/Program.h"
#include "host/sdl/LocalTime.h"
#include "host/web/WebAudio.h"
#include "host/web/WebInput.h"
#include "host/web/WebPacer.h"
#include "host/web/WebScreen.h"

namespace {

using namespace krox;
using namespace krox::web;

// Tells the page (page.js) how things stand.
// clang-format off
EM_JS(void, krox_page_started, (), { if (Module.kroxStarted) Module.kroxStarted(); });
EM_JS(void, krox_page_ended, (int code), { if (Module.kroxEnded) Module.kroxEnded(code); });
EM_JS(void, krox_page_failed, (const char* what), {
  if (Module.kroxFailed) Module.kroxFailed(UTF8ToString(what));
});
EM_JS(int, krox_prepare_play_folder, (), { return Module.kroxFiles.prepare() ? 1 : 0; });
// clang-format on
// The page's address takes the desktop's options by the same names:
// krox.html?skip-intro&no-sound&adapter=ega. Whether it names `key` (with `value`,
// if one is given).
// clang-format off
EM_JS(int, krox_page_option, (const char* key, const char* value), {
  const params = new URLSearchParams(location.search);
  const k = UTF8ToString(key);
  if (!params.has(k)) return 0;
  return !value || params.get(k) === UTF8ToString(value) ? 1 : 0;
});
// clang-format on

// The language the page chose (page.js: ?lang=, its switch, the browser's language).
// clang-format off
EM_JS(int, krox_page_wants_english, (), { return Module.kroxLanguage === 'en' ? 1 : 0; });
// clang-format on

// A level set handed to this page (page.js: krox.html#levels=..., or the level editor's
// "play"): files.js has put it in /krox-levels, outside the play folder, as drive L:.
// clang-format off
EM_JS(int, krox_page_level_set, (), { return Module.kroxFiles.levelSet() ? 1 : 0; });
EM_JS(int, krox_page_start_level, (), { return Module.kroxStartLevel | 0; });
EM_JS(int, krox_page_one_game, (), { return Module.kroxOneGame ? 1 : 0; });
// clang-format on

// The pacer and machine of the running program, for the page's calls.
WebPacer* runningPacer = nullptr;
Machine* runningMachine = nullptr;

int RunPage() {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    krox_page_failed(SDL_GetError());
    return 1;
  }
  // The window is the page's canvas; page.js gives it its size, the program scales
  // the picture to it (WebScreen).
  SDL_Window* window = SDL_CreateWindow("Krox", 0, 0, Video::kWidth, Video::kHeight, 0);
  if (!window) {
    krox_page_failed(SDL_GetError());
    return 1;
  }
  if (!krox_prepare_play_folder()) {
    krox_page_failed("the data files did not arrive");
    return 1;
  }

  MachineConfig config;
  config.clockStartSeconds = sdl::LocalSecondsOfDay();
  config.skipIntro = krox_page_option("skip-intro", nullptr) != 0;
  if (krox_page_option("adapter", "ega")) config.adapter = Graphics::kEga;
  config.language = krox_page_wants_english() ? Language::English : Language::German;
  const bool levelSet = krox_page_level_set() != 0;
  if (levelSet) {
    config.levelFile = "L:\\LEVELS.XRL";
    config.startLevel = static_cast<uint8_t>(std::clamp(krox_page_start_level(), 0, 255));
    config.oneGame = krox_page_one_game() != 0;
  }
  Machine machine(config);
  machine.dos.Mount('C', "/krox");
  if (levelSet) machine.dos.Mount('L', "/krox-levels", true);
  machine.dos.SetCurrentDrive('C');

  WebInput input(machine);
  WebScreen screen;
  WebPacer pacer(machine, input, screen);
  machine.SetPacer(&pacer, 0);
  runningPacer = &pacer;
  runningMachine = &machine;
  WebAudio audio(machine.audio, [&pacer] { return pacer.AudioNowUs(); });
  // Without an AudioWorklet the game runs silent, and nothing is kept for a renderer
  // that never comes.
  if (!krox_page_option("no-sound", nullptr) && audio.Start()) {
    pacer.SetAudio(&audio);
  } else {
    machine.audio.SetHeard(false);
  }
  SDL_StartTextInput();
  krox_page_started();

  int exitCode = 1;
  try {
    exitCode = RunKrox(machine);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "krox: %s\n", e.what());
  }
  runningPacer = nullptr;
  runningMachine = nullptr;
  screen.Present(machine);
  krox_page_ended(exitCode);
  SDL_DestroyWindow(window);
  return exitCode;
}

}  // namespace

// The page is hidden (page.js): the top ten is saved as a host quit would save it,
// since a hidden page may be closed without a word to the program.
extern "C" EMSCRIPTEN_KEEPALIVE void krox_page_hidden() {
  if (runningPacer) runningPacer->PageHidden();
}

// The page pauses the machine (the pause button, the Pause key, a hidden page) or lets
// it go on.
extern "C" EMSCRIPTEN_KEEPALIVE void krox_set_halted(int halted) {
  if (runningMachine) runningMachine->SetHalted(halted != 0);
}

int main() { return RunPage(); }
