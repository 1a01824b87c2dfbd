// SPDX-License-Identifier: GPL-2.0-or-later
// The browser's pacing: machine time follows the wall clock, the game yields to the
// page in between, once a picture unless input is being answered.
#include "host/web/WebPacer.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <exception>

namespace krox::web {

namespace {

int64_t WallUs() { return static_cast<int64_t>(emscripten_get_now() * 1000); }

// A lead shorter than this is no reason to sleep: the browser's timers are no finer.
constexpr int64_t kShortestSleepUs = 1000;

// Sleeps `ms`, or less when the player's key, tap or mouse move comes first (page.js
// calls Module.kroxWake); true when woken so. The wake waits for the event to reach
// SDL's handlers, which run after the page's: the game then finds it in SDL's queue.
// clang-format off
EM_ASYNC_JS(int, krox_sleep_until_input, (int ms), {
  return await new Promise(function(resolve) {
    var timer;
    var wake = function(byInput) {
      clearTimeout(timer);
      Module.kroxWake = null;
      if (byInput) setTimeout(function() { resolve(1); }, 0); else resolve(0);
    };
    timer = setTimeout(function() { wake(false); }, ms);
    Module.kroxWake = function() { wake(true); };
  });
});
// The game's yields to the page, counted for the benchmark.
EM_JS(void, krox_count_yield, (), { Module.kroxYields = (Module.kroxYields || 0) + 1; });
// clang-format on

}  // namespace

WebPacer::WebPacer(Machine& machine, WebInput& input, WebScreen& screen)
    : machine_(machine),
      input_(input),
      screen_(screen),
      pace_(WallUs(), machine.NowUs(), kMaxLagUs),
      lastYieldMs_(emscripten_get_now()),
      frameDueMs_(lastYieldMs_) {}

uint64_t WebPacer::Sync(uint64_t nowUs) {
  machineNowUs_ = nowUs;
  if (catchingUp_) return nowUs + kCatchUpSyncUs;
  if (saving_) return nowUs + sdl::kSyncUs;  // a save runs on: no yield, no input
  if (saveWanted_) SaveNow();
  TakeInput(nowUs, emscripten_get_now());
  if (answer_.active && answer_.Handled(machine_, nowUs, lastGeneration_) &&
      answer_.Drawn(machine_)) {
    // The first picture that shows what a key or a button did goes out at once.
    answer_.active = false;
    const double wall = emscripten_get_now();
    Show(wall);
    frameDueMs_ = wall + FrameMs(wall);
  }
  lastGeneration_ = machine_.video.generation();
  return answer_.active ? AnswerStep(nowUs) : FrameStep(nowUs);
}

uint64_t WebPacer::AnswerStep(uint64_t nowUs) {
  if (pace_.LeadUs(nowUs, WallUs()) > kInputLeadUs) {
    SleepUntilDue(nowUs);
  } else if (emscripten_get_now() - lastYieldMs_ > kMaxRunMs) {
    Yield(nowUs, 0);
  }
  // An answer that takes long (a key the game reads later) keeps the pictures coming.
  const double wall = emscripten_get_now();
  if (wall >= frameDueMs_) Show(wall);
  return nowUs + sdl::kSyncUs;
}

uint64_t WebPacer::FrameStep(uint64_t nowUs) {
  const auto machineAt = [this](double wallMs) {
    return pace_.MachineUsAt(static_cast<int64_t>(wallMs * 1000));
  };
  if (nowUs >= machineAt(frameDueMs_)) {
    // The picture's moment: wait for the wall clock, then show the machine as it stands.
    // Input that comes first is taken by the machine before anything else.
    if (SleepUntilDue(nowUs)) return nowUs + sdl::kSyncUs;
    if (emscripten_get_now() - lastYieldMs_ > kMaxRunMs && Yield(nowUs, 0))
      return nowUs + sdl::kSyncUs;
    Show(emscripten_get_now());
  } else if (emscripten_get_now() - lastYieldMs_ > kMaxRunMs && Yield(nowUs, 0)) {
    return nowUs + sdl::kSyncUs;
  }
  // A machine that cannot keep up syncs every millisecond, so that it still yields
  // every kMaxRunMs.
  const double frameMs = FrameMs(emscripten_get_now());
  if (pace_.LeadUs(nowUs, WallUs()) < -static_cast<int64_t>(frameMs * 1000))
    return nowUs + sdl::kSyncUs;
  return std::max(machineAt(frameDueMs_), nowUs + sdl::kSyncUs);
}

void WebPacer::Show(double wallMs) {
  if (screen_.Present(machine_)) lastShowMs_ = wallMs;
  // The next picture a frame after this one, or after now where the machine fell behind.
  const double frameMs = FrameMs(wallMs);
  const double next = frameDueMs_ + frameMs;
  frameDueMs_ = next > wallMs ? next : wallMs + frameMs;
}

bool WebPacer::SleepUntilDue(uint64_t nowUs) {
  for (;;) {
    const int64_t lead = pace_.LeadUs(nowUs, WallUs());
    if (lead < kShortestSleepUs) return false;
    if (Yield(nowUs, lead)) return true;
  }
}

bool WebPacer::Yield(uint64_t nowUs, int64_t sleepUs) {
  Audio& audio = machine_.audio;
  const uint64_t heardUs = AudioNowUs();
  if (audio.RenderedUs() + kStaleAudioUs < heardUs) audio.SkipTo(heardUs - kStaleAudioUs / 5);
  const bool wasIdle = Idle(emscripten_get_now());
  TellLineEditing();
  if (audio_) audio_->Poll();
  krox_count_yield();
  sleeping_ = true;
  if (sleepUs > 0) {
    krox_sleep_until_input(static_cast<int>((sleepUs + 999) / 1000));
  } else {
    emscripten_sleep(0);
  }
  sleeping_ = false;
  lastYieldMs_ = emscripten_get_now();
  if (!TakeInput(nowUs, lastYieldMs_)) return false;
  // The end of an idle time: the machine goes on from here, its lead forgotten, so
  // that the answer need not wait for the wall clock.
  if (wasIdle && pace_.LeadUs(nowUs, WallUs()) > kInputLeadUs) pace_.Restart(WallUs(), nowUs);
  return true;
}

bool WebPacer::WhileHalted(uint64_t nowUs) {
  if (saving_) return false;  // a save called from the page must not sleep: it runs on
  if (saveWanted_) SaveNow();
  const double wall = emscripten_get_now();
  if (wall - lastShowMs_ >= kFrameMs && screen_.Present(machine_)) lastShowMs_ = wall;
  krox_count_yield();
  sleeping_ = true;
  emscripten_sleep(kHaltedSleepMs);
  sleeping_ = false;
  lastYieldMs_ = emscripten_get_now();
  pace_.Restart(WallUs(), nowUs);
  TakeInput(nowUs, lastYieldMs_);
  return true;
}

bool WebPacer::TakeInput(uint64_t nowUs, double wallMs) {
  const WebInput::Taken taken = input_.Pump();
  if (!taken.any) return false;
  lastInputMs_ = wallMs;
  // The end of an idle time: pictures at the full pace again.
  frameDueMs_ = std::min(frameDueMs_, std::max(wallMs, lastShowMs_ + kFrameMs));
  if (taken.action) answer_.Begin(nowUs);
  return true;
}

uint64_t WebPacer::AudioNowUs() const {
  return std::min(machineNowUs_, pace_.MachineUsAt(WallUs()));
}

// The page shows the phone's keyboard while the program edits a line.
// clang-format off
EM_JS(void, krox_page_wants_text, (int wants), {
  if (Module.kroxWantsText) Module.kroxWantsText(wants !== 0);
});
// clang-format on

// What the program waits for (Keyboard::Prompt), for the page's prompt line.
// clang-format off
EM_JS(void, krox_page_prompt, (int prompt), {
  if (Module.kroxPrompt) Module.kroxPrompt(prompt);
});
// clang-format on

void WebPacer::TellLineEditing() {
  const int prompt = static_cast<int>(machine_.keyboard.prompt);
  if (prompt != prompt_) {
    prompt_ = prompt;
    krox_page_prompt(prompt);
  }
  if (machine_.keyboard.lineEditing == lineEditing_) return;
  lineEditing_ = machine_.keyboard.lineEditing;
  krox_page_wants_text(lineEditing_ ? 1 : 0);
}

void WebPacer::EndHalt() {
  input_.Pump();
  machine_.SetHalted(false);
}

void WebPacer::PageHidden() {
  saveWanted_ = true;
  if (sleeping_) SaveNow();
}

void WebPacer::SaveNow() {
  saveWanted_ = false;
  // Without hostSave the start screen runs, or the program has ended: nothing to save.
  saving_ = true;
  if (machine_.hostSave) {
    try {
      machine_.HostSave();  // recorded, so that a replay saves here too
    } catch (const std::exception& e) {
      std::fprintf(stderr, "krox: the top ten was not saved: %s\n", e.what());
    }
  }
  if (afterSave_) afterSave_();
  saving_ = false;
}

void WebPacer::SetCatchingUp(bool on) {
  catchingUp_ = on;
  if (on) return;
  const double wall = emscripten_get_now();
  lastYieldMs_ = wall;
  frameDueMs_ = wall;
  pace_.Restart(WallUs(), machine_.NowUs());
}

}  // namespace krox::web
