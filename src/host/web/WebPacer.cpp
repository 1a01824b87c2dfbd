// The browser's pacing: machine time follows the wall clock, the game yields to the
// page in between.
#include "host/web/WebPacer.h"

#include <emscripten.h>

#include <cstdio>
#include <exception>

namespace krox::web {

namespace {

int64_t WallUs() { return static_cast<int64_t>(emscripten_get_now() * 1000); }

// Sleeps `ms`, or less when the player's key, tap or mouse move comes first (page.js
// calls Module.kroxWake); true when woken so.
// clang-format off
EM_ASYNC_JS(int, krox_sleep_until_input, (int ms), {
  return await new Promise(function(resolve) {
    var timer;
    var wake = function(byInput) {
      clearTimeout(timer);
      Module.kroxWake = null;
      resolve(byInput ? 1 : 0);
    };
    timer = setTimeout(function() { wake(false); }, ms);
    Module.kroxWake = function() { wake(true); };
  });
});
// clang-format on

}  // namespace

WebPacer::WebPacer(Machine& machine, WebInput& input, WebScreen& screen)
    : machine_(machine),
      input_(input),
      screen_(screen),
      pace_(WallUs(), machine.NowUs(), kMaxLagUs),
      lastYieldMs_(emscripten_get_now()) {}

uint64_t WebPacer::Sync(uint64_t nowUs) {
  machineNowUs_ = nowUs;
  if (saving_) return nowUs + sdl::kSyncUs;  // a save runs on: no yield, no input
  if (saveWanted_) SaveNow();
  const int64_t wallUs = WallUs();
  const double wall = static_cast<double>(wallUs) / 1000;
  TakeInput(wall);
  const int64_t lead = pace_.LeadUs(nowUs, wallUs);
  if (lead > (Idle(wall) ? kIdleLeadUs : kMaxLeadUs)) {
    Yield(nowUs, wall, static_cast<unsigned>((lead + 999) / 1000));
  } else if (wall - lastYieldMs_ > kMaxRunMs) {
    Yield(nowUs, wall, 0);
  }
  return nowUs + sdl::kSyncUs;
}

void WebPacer::Yield(uint64_t nowUs, double wallMs, unsigned sleepMs) {
  Audio& audio = machine_.audio;
  if (audio.RenderedUs() + kStaleAudioUs < nowUs) audio.SkipTo(nowUs - kStaleAudioUs / 5);
  if (wallMs - lastShowMs_ >= (Idle(wallMs) ? kIdleFrameMs : kFrameMs) &&
      screen_.Present(machine_)) {
    lastShowMs_ = wallMs;
  }
  TellLineEditing();
  if (audio_) audio_->Poll();
  sleeping_ = true;
  if (Idle(wallMs) && sleepMs > 0) {
    // Woken by the player: the machine goes on from here, its lead forgotten.
    if (krox_sleep_until_input(static_cast<int>(sleepMs))) pace_.Restart(WallUs(), nowUs);
  } else {
    emscripten_sleep(sleepMs);
  }
  sleeping_ = false;
  lastYieldMs_ = emscripten_get_now();
  TakeInput(lastYieldMs_);
}

bool WebPacer::WhileHalted(uint64_t nowUs) {
  if (saving_) return false;  // a save called from the page must not sleep: it runs on
  if (saveWanted_) SaveNow();
  const double wall = emscripten_get_now();
  if (wall - lastShowMs_ >= kFrameMs && screen_.Present(machine_)) lastShowMs_ = wall;
  sleeping_ = true;
  emscripten_sleep(kHaltedSleepMs);
  sleeping_ = false;
  lastYieldMs_ = emscripten_get_now();
  pace_.Restart(WallUs(), nowUs);
  TakeInput(lastYieldMs_);
  return true;
}

void WebPacer::TakeInput(double wallMs) {
  if (input_.Pump()) lastInputMs_ = wallMs;
}

// The page shows the phone's keyboard while the program edits a line.
// clang-format off
EM_JS(void, krox_page_wants_text, (int wants), {
  if (Module.kroxWantsText) Module.kroxWantsText(wants !== 0);
});
// clang-format on

void WebPacer::TellLineEditing() {
  if (machine_.keyboard.lineEditing == lineEditing_) return;
  lineEditing_ = machine_.keyboard.lineEditing;
  krox_page_wants_text(lineEditing_ ? 1 : 0);
}

void WebPacer::PageHidden() {
  saveWanted_ = true;
  if (sleeping_) SaveNow();
}

void WebPacer::SaveNow() {
  saveWanted_ = false;
  if (!machine_.hostSave) return;  // the start screen runs, or the program has ended
  saving_ = true;
  try {
    machine_.hostSave();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "krox: the top ten was not saved: %s\n", e.what());
  }
  saving_ = false;
}

}  // namespace krox::web
