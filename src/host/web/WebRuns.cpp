// SPDX-License-Identifier: GPL-2.0-or-later
// Keeping the page's cut-off run in the site's store and taking it up again.
#include "host/web/WebRuns.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "host/replay/ReplayFile.h"

namespace krox::web {

namespace {

// clang-format off
EM_JS(void, krox_keep_run, (const uint8_t* bytes, int size), {
  Module.kroxRuns.keep(size ? HEAPU8.slice(bytes, bytes + size) : null);
});
// The claimed run's size (0: none); its bytes wait in the page for krox_take_run.
EM_ASYNC_JS(int, krox_claim_run, (), {
  const bytes = await Module.kroxRuns.claim();
  Module.kroxClaimedRun = bytes;
  return bytes ? bytes.length : 0;
});
EM_JS(void, krox_take_run, (uint8_t* out), {
  HEAPU8.set(Module.kroxClaimedRun, out);
  Module.kroxClaimedRun = null;
});
// The whole record of a run that has ended, for the page to offer as a replay file.
EM_JS(void, krox_page_run_record, (const uint8_t* bytes, int size), {
  if (Module.kroxRunRecord) Module.kroxRunRecord(HEAPU8.slice(bytes, bytes + size));
});
EM_JS(void, krox_page_resumed, (double playSeconds, double ms), {
  if (Module.kroxResumed) Module.kroxResumed(playSeconds, ms);
});
// clang-format on

}  // namespace

std::optional<replay::RunRecord> PageResumeRecordOf(const replay::RunRecord& record) {
  using Phase = GameNotes::Phase;
  if (record.endPhase != Phase::Game && record.endPhase != Phase::NameEntry) return std::nullopt;
  const auto save =
      std::find_if(record.events.rbegin(), record.events.rend(),
                   [](const RunEvent& e) { return e.type == RunEvent::Type::HostSave; });
  if (save == record.events.rend()) return std::nullopt;
  // The save itself is played back too (on the scratch copy), so that the resumed
  // program knows the score file as it saved it there: a name entered after the resume
  // goes into the entry the save made, and nothing is entered twice.
  replay::RunRecord kept;
  kept.config = record.config;
  kept.listing = record.listing;
  kept.reads = record.reads;
  kept.events.assign(record.events.begin(), save.base());
  kept.events.push_back({save->us, save->still, RunEvent::Type::Resumed, {}, 0});
  kept.endPhase = record.endPhase;
  return kept;
}

void KeepOrDropResume(const replay::RunRecord& sofar) {
  const auto kept = PageResumeRecordOf(sofar);
  if (!kept) return DropResume();
  const std::vector<uint8_t> bytes = replay::EncodeReplay(*kept);
  krox_keep_run(bytes.data(), static_cast<int>(bytes.size()));
}

void DropResume() { krox_keep_run(nullptr, 0); }

void OfferRecord(const replay::RunRecord& record) {
  const std::vector<uint8_t> bytes = replay::EncodeReplay(record);
  krox_page_run_record(bytes.data(), static_cast<int>(bytes.size()));
}

bool PageCatchUp::Claim() {
  const int size = krox_claim_run();
  if (size <= 0) return false;
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  krox_take_run(bytes.data());
  if (Load(bytes)) return true;
  std::fprintf(stderr, "krox: the game ended last time is not resumed: %s\n", why_.c_str());
  DropResume();
  return false;
}

bool PageCatchUp::Load(const std::vector<uint8_t>& bytes) {
  std::string error;
  record_ = replay::DecodeReplay(bytes, &error);
  if (record_) {
    scratch_.emplace();
    if (scratch_->path().empty()) error = "no scratch folder can be made";
    else replay_ = replay::RunReplay::Prepare(*record_, scratch_->path(), kShippedDir, &error);
  }
  if (replay_) return true;
  why_ = error;
  return false;
}

void PageCatchUp::Show(Machine& machine, replay::RunRecorder& recorder) {
  machine.CloseHostInput();
  recorder.before = &*replay_;
  replay_->Start(machine);
}

void PageCatchUp::Start(Machine& machine, replay::RunRecorder& recorder, WebPacer& pacer) {
  pacer.SetCatchingUp(true);
  recorder.before = &*replay_;
  const double from = emscripten_get_now();
  replay_->Start(machine, [&machine, &recorder, &pacer, from] {
    machine.dos.Remount('C', kPlayDir);
    recorder.before = nullptr;
    pacer.SetCatchingUp(false);
    const double ms = emscripten_get_now() - from;
    const double seconds = static_cast<double>(machine.NowUs()) / 1e6;
    std::fprintf(stderr,
                 "krox: the game ended last time goes on (%.1f s of play caught up in %.0f ms)\n",
                 seconds, ms);
    krox_page_resumed(seconds, ms);
  });
}

}  // namespace krox::web
