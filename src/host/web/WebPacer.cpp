// The browser's pacing: machine time follows the wall clock, the game yields to the
// page in between.
#include "host/web/WebPacer.h"

#include <emscripten.h>

#include <cstdio>
#include <exception>

namespace krox::web {

namespace {

int64_t WallUs() { return static_cast<int64_t>(emscripten_get_now() * 1000); }

}  // namespace

WebPacer::WebPacer(Machine& machine, WebInput& input, WebScreen& screen)
    : machine_(machine), input_(input), screen_(screen),
      pace_(WallUs(), machine.NowUs(), kMaxLagUs),
      lastYieldMs_(emscripten_get_now()) {}

uint64_t WebPacer::Sync(uint64_t nowUs) {
  machineNowUs_ = nowUs;
  if (saving_) return nowUs + sdl::kSyncUs;  // a save runs on: no yield, no input
  if (saveWanted_) SaveNow();
  input_.Pump();
  const int64_t wallUs = WallUs();
  const double wall = static_cast<double>(wallUs) / 1000;
  const int64_t lead = pace_.LeadUs(nowUs, wallUs);
  if (lead > kMaxLeadUs) {
    Yield(nowUs, wall, static_cast<unsigned>((lead + 999) / 1000));
  } else if (wall - lastYieldMs_ > kMaxRunMs) {
    Yield(nowUs, wall, 0);
  }
  return nowUs + sdl::kSyncUs;
}

void WebPacer::Yield(uint64_t nowUs, double wallMs, unsigned sleepMs) {
  Audio& audio = machine_.audio;
  if (audio.RenderedUs() + kStaleAudioUs < nowUs) audio.SkipTo(nowUs - kStaleAudioUs / 5);
  if (wallMs - lastShowMs_ >= kFrameMs && screen_.Present(machine_)) lastShowMs_ = wallMs;
  sleeping_ = true;
  emscripten_sleep(sleepMs);
  sleeping_ = false;
  lastYieldMs_ = emscripten_get_now();
  input_.Pump();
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
