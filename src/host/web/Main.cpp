// SPDX-License-Identifier: GPL-2.0-or-later
// krox in a browser page: the program runs on the page's one thread; the machine's
// pacing yields to the browser (Asyncify), which meanwhile draws, takes the keys and
// the mouse and plays the sound. Drive C: is /krox, filled by files.js with the
// shipped data and the files that earlier games saved in the browser.
#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "game/Program.h"
#include "host/options/OptionTable.h"
#include "host/sdl/LocalTime.h"
#include "host/web/WebAudio.h"
#include "host/web/WebInput.h"
#include "host/web/WebPacer.h"
#include "host/web/WebPort.h"
#include "host/web/WebRuns.h"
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
// The replay file the page opened (replay-open.js): its size, -1 when none was asked
// for, -2 when it could not be had (the page has said why); krox_page_take_replay then
// copies its bytes.
EM_ASYNC_JS(int, krox_page_replay_size, (), {
  if (!Module.kroxReplayBytes) return -1;
  try {
    Module.kroxReplayData = new Uint8Array(await Module.kroxReplayBytes());
    return Module.kroxReplayData.length;
  } catch (e) {
    if (Module.kroxReplayFailed) Module.kroxReplayFailed(String(e && e.message || e));
    return -2;
  }
});
EM_JS(void, krox_page_take_replay, (uint8_t* out), {
  HEAPU8.set(Module.kroxReplayData, out);
  Module.kroxReplayData = null;
});
EM_JS(void, krox_page_replay_refused, (const char* why), {
  if (Module.kroxReplayFailed) Module.kroxReplayFailed(UTF8ToString(why));
});
EM_JS(void, krox_page_not_resumed, (const char* why), {
  if (Module.kroxNotResumed) Module.kroxNotResumed(UTF8ToString(why));
});
// clang-format on
// Copies the value of the page address's key (?adapter=ega) into `out`, "" for a key
// without one (?skip-intro), cut to `size` - 1 bytes; 0 when the address lacks it.
// clang-format off
EM_JS(int, krox_page_query, (const char* key, char* out, int size), {
  const value = new URLSearchParams(location.search).get(UTF8ToString(key));
  if (value === null) return 0;
  stringToUTF8(value, out, size);
  return 1;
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

// The page address's keys are the option table's rows for the page, named without
// their "--": krox.html?skip-intro&no-sound&adapter=ega. A wrong value is reported
// on the console and left out.
HostOptions PageOptions() {
  HostOptions options;
  for (const OptionRow& row : OptionTable()) {
    if (!(row.hosts & kPage)) continue;
    char value[256];
    if (!krox_page_query(row.name + 2, value, sizeof value)) continue;
    if (const std::string lacks = row.set(options, value); !lacks.empty())
      std::fprintf(stderr, "krox: ?%s %s, not '%s'\n", row.name + 2, lacks.c_str(), value);
  }
  // page.js has read ?lang= already, with the page's switch and the browser's language.
  options.language = krox_page_wants_english() ? Language::English : Language::German;
  return options;
}

// The pacer and machine of the running program, for the page's calls.
WebPacer* runningPacer = nullptr;
Machine* runningMachine = nullptr;
WebPort* runningPort = nullptr;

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

  const HostOptions options = PageOptions();
  MachineConfig config;
  config.clockStartSeconds = sdl::LocalSecondsOfDay();
  config.skipIntro = options.skipIntro || !StartScreenWanted();
  config.adapter = options.adapter;
  config.language = options.language;
  const bool levelSet = krox_page_level_set() != 0;
  if (levelSet) {
    config.levelFile = "L:\\LEVELS.XRL";
    config.startLevel = static_cast<uint8_t>(std::clamp(krox_page_start_level(), 0, 255));
    config.oneGame = krox_page_one_game() != 0;
  }
  // A game that the page's end cut off last time on this site goes on, unless it
  // cannot be replayed exactly (then the game starts afresh and the page says why).
  // A guest's visit (a level set handed to the page) keeps and takes up nothing.
  // A replay file the page opened is shown instead, on a scratch copy of its files.
  PageCatchUp catchUp;
  const int replaySize = krox_page_replay_size();
  bool showing = false;
  if (replaySize >= 0) {
    std::vector<uint8_t> bytes(static_cast<size_t>(replaySize));
    krox_page_take_replay(bytes.data());
    showing = catchUp.Load(bytes);
    if (!showing)
      std::fprintf(stderr, "krox: the replay is not shown: %s\n", catchUp.why().c_str());
  }
  const bool keeping = !levelSet && replaySize == -1;  // a run of the player's own
  const bool resuming = keeping && !options.noResume && catchUp.Claim();
  if (resuming || showing) config = catchUp.record().config;  // the machine the game was played on
  Machine machine(config);
  machine.dos.Mount('C', resuming || showing ? catchUp.folder() : kPlayDir);
  if (levelSet) machine.dos.Mount('L', "/krox-levels", true);
  machine.dos.SetCurrentDrive('C');
  // Every run is recorded.
  replay::RunRecorder recorder(machine, kShippedDir,
                               resuming || showing ? &catchUp.record().listing : nullptr);

  WebInput input(machine);
  WebScreen screen;
  WebPort port(machine, screen);
  input.SetPort(&port.controls());
  runningPort = &port;
  WebPacer pacer(machine, input, screen);
  port.SetEndHalt([&pacer] { pacer.EndHalt(); });
  machine.SetPacer(&pacer, 0);
  // Each save of the hidden page keeps the run where it stands, to resume it.
  if (keeping) pacer.SetAfterSave([&recorder] { KeepOrDropResume(recorder.record()); });
  if (resuming) catchUp.Start(machine, recorder, pacer);
  if (showing) catchUp.Show(machine, recorder);
  runningPacer = &pacer;
  runningMachine = &machine;
  WebAudio audio(machine.audio, [&pacer] { return pacer.AudioNowUs(); });
  // Without an AudioWorklet the game runs silent, and nothing is kept for a renderer
  // that never comes.
  if (options.sound && audio.Start()) {
    pacer.SetAudio(&audio);
    port.SetAudio(&audio);
  } else {
    machine.audio.SetHeard(false);
  }
  SDL_StartTextInput();
  krox_page_started();
  if (replaySize >= 0 && !showing) krox_page_replay_refused(catchUp.why().c_str());
  else if (!catchUp.why().empty()) krox_page_not_resumed(catchUp.why().c_str());

  int exitCode = 1;
  try {
    exitCode = RunKrox(machine);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "krox: %s\n", e.what());
  }
  runningPacer = nullptr;
  runningMachine = nullptr;
  runningPort = nullptr;
  recorder.Finish(exitCode);
  if (showing) {
    // A replay shown is compared where it ends, if its record ends there too.
    const replay::FinalState& f = *recorder.record().final;
    const auto& want = catchUp.record().final;
    if (want && want->exitCode && !machine.PlayingBack()) {
      if (const auto differs = catchUp.Compare(machine, f)) {
        std::printf("krox: the replay did not end as recorded: %s\n", differs->c_str());
      } else {
        std::printf(
            "the replay ended as recorded: display %016llx palette %016llx files %016llx "
            "top ten %016llx\n",
            static_cast<unsigned long long>(f.display), static_cast<unsigned long long>(f.palette),
            static_cast<unsigned long long>(f.files), static_cast<unsigned long long>(f.topTen));
      }
    }
  } else {
    // The program ended by itself (the player's own ending): nothing to resume.
    if (keeping) DropResume();
    OfferRecord(recorder.record());
  }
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
  if (runningPort) runningPort->SetPageHalted(halted != 0);
}

// The page's menu button opens the port menu, or closes it.
extern "C" EMSCRIPTEN_KEEPALIVE void krox_port_toggle() {
  if (runningPort) runningPort->controls().Toggle();
}

// The player paused the page or goes on: the message over the picture says so.
extern "C" EMSCRIPTEN_KEEPALIVE void krox_port_paused(int paused) {
  if (runningPort) runningPort->SayPaused(paused != 0);
}

// The page's fullscreen changed: the menu shows it.
extern "C" EMSCRIPTEN_KEEPALIVE void krox_port_refresh() {
  if (runningPort) runningPort->Refresh();
}

// The page's store (files.js) got files from another tab: the program merges its score
// file at its next redraw of the top ten.
extern "C" EMSCRIPTEN_KEEPALIVE void krox_files_changed() {
  if (runningMachine) runningMachine->HostFilesChanged();
}

// The page's store merges two tabs' score files by the program's ranking: files.js puts
// the three files (base, mine, stored: ten records each) into this buffer, one after the
// other, and krox_merge_score_files() leaves the merged file in the fourth part.
namespace {
std::array<uint8_t, 4 * kScoreFileBytes> mergeBuffer{};
}
extern "C" EMSCRIPTEN_KEEPALIVE uint8_t* krox_merge_buffer() { return mergeBuffer.data(); }
extern "C" EMSCRIPTEN_KEEPALIVE void krox_merge_score_files(int hasBase) {
  const auto part = [](int k) {
    return std::vector<uint8_t>(mergeBuffer.begin() + k * kScoreFileBytes,
                                mergeBuffer.begin() + (k + 1) * kScoreFileBytes);
  };
  const auto merged = MergeScoreFiles(hasBase ? part(0) : std::vector<uint8_t>{}, part(1), part(2));
  std::copy(merged.begin(), merged.end(), mergeBuffer.begin() + 3 * kScoreFileBytes);
}

int main() { return RunPage(); }
