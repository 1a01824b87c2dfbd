// SPDX-License-Identifier: GPL-2.0-or-later
// Recording a script's run, and playing a replay back on the lock-step engine.
#include "host/headless/RunnerReplay.h"

#include <cstdio>
#include <memory>
#include <ostream>

#include "host/replay/ReplayFile.h"
#include "host/replay/RunRecorder.h"
#include "host/replay/RunReplay.h"

#ifndef KROX_SHIPPED_DIR
#define KROX_SHIPPED_DIR ""
#endif

namespace krox {

// Records when recordPath is set, otherwise replays. Both ways hang hooks into the by-value
// `options` and let RunScript do the run. The hooks capture locals of this function by reference,
// so they are valid only until it returns.
int RunRecorded(RunnerOptions options, std::istream& script, std::ostream& out, std::ostream& err) {
  using namespace replay;
  const std::string shipped = options.shippedDir.empty() ? KROX_SHIPPED_DIR : options.shippedDir;
  std::unique_ptr<RunRecorder> recorder;
  // The state is checked first because a program that was reported stalled and ended later has an
  // exit code too, while its state stays Stalled.
  auto exitOf = [](LockStep& engine) {
    return engine.state() == LockStep::State::Exited ? engine.exitCode() : std::nullopt;
  };
  if (!options.recordPath.empty()) {
    if (!options.machine.drives.empty()) {
      err << "krox-headless: --record keeps drive C: only; leave out --drive\n";
      return 64;
    }
    // The recorder needs the machine, which exists only once LockStep's constructor has built it;
    // the hook runs there before the game thread starts.
    options.machine.prepare = [&](Machine& machine) {
      recorder = std::make_unique<RunRecorder>(machine, shipped);
    };
    options.finish = [&](LockStep& engine) -> std::optional<int> {
      recorder->Finish(exitOf(engine));
      std::string error;
      if (WriteReplayFile(options.recordPath, recorder->record(), &error)) return std::nullopt;
      err << "krox-headless: the replay was not written: " << error << "\n";
      return 74;
    };
    return RunScript(options, script, out, err);
  }

  std::string error;
  const auto record = ReadReplayFile(options.replayPath, &error);
  if (!record) {
    err << "krox-headless: " << error << "\n";
    return kBadReplayExit;
  }
  // Must stay in scope until RunScript has returned, since its path becomes drive C: of the
  // machine.
  const ScratchFolder scratch;
  if (scratch.path().empty()) {
    err << "krox-headless: no scratch folder for the replay can be made\n";
    return 73;
  }
  auto replay = RunReplay::Prepare(*record, scratch.path(), shipped, &error);
  if (!replay) {
    err << "krox-headless: " << options.replayPath << ": " << error << "\n";
    return kBadReplayExit;
  }
  // The machine the run had, on a copy of the files it found.
  HeadlessOptions& m = options.machine;
  const MachineConfig& c = record->config;
  m.dir = scratch.path();
  // A record covers drive C: alone, so drives from the command line are left out.
  m.drives.clear();
  m.adapter = c.adapter;
  m.mouse = c.mouse;
  m.soundCard = c.soundCard;
  m.numLockOn = c.numLockOn;
  m.clockStartSeconds = c.clockStartSeconds;
  m.skipIntro = c.skipIntro;
  m.language = c.language;
  // The replay is recorded again, which gives verification a final state to set against the stored
  // one. `before` points into `replay`, which is declared outside the hook and so outlives the
  // run.
  m.prepare = [&](Machine& machine) {
    recorder = std::make_unique<RunRecorder>(machine, shipped, &record->listing);
    recorder->before = &*replay;
    replay->Start(machine);
  };
  options.finish = [&](LockStep& engine) -> std::optional<int> {
    // The rest of the record plays to where the run ended: to its exit, or to the
    // moment its host stopped it.
    const auto& final = record->final;
    // LockStep holds the program as soon as its clock reaches the target, so a target of exactly
    // endUs could stop it just short of exiting. With an exit code and endUs 5000000 the target is
    // 5000001. Without a final state it is one microsecond past the last event, or 0 with no
    // events, which runs nothing further.
    const uint64_t end = final ? final->endUs + (final->exitCode ? 1 : 0)
                               : (record->events.empty() ? 0 : record->events.back().us + 1);
    if (engine.state() == LockStep::State::Running && engine.NowUs() < end) engine.RunUntil(end);
    if (engine.state() != LockStep::State::Running && engine.state() != LockStep::State::Exited) {
      return std::nullopt;  // stuck or crashed: said as always
    }
    // Comes after the run to `end` and before `final` is read below, where it is dereferenced
    // without a check.
    recorder->Finish(exitOf(engine));
    if (!options.endShot.empty() && !engine.Screenshot(options.endShot)) {
      err << "krox-headless: " << engine.failure() << "\n";
      return 74;
    }
    for (const std::string& line : GameLines(engine.machine().gameNotes)) out << line << "\n";
    if (!options.verify) return std::nullopt;
    if (const auto differs = replay->Compare(engine.machine(), *recorder->record().final)) {
      err << "krox-headless: " << options.replayPath << ": " << *differs << "\n";
      return 1;
    }
    const FinalState& f = *recorder->record().final;
    // Four digests of 16 digits and 33 characters of text make 97, plus the terminator, so the
    // line fits.
    char digests[160];
    std::snprintf(
        digests, sizeof digests, "display %016llx palette %016llx files %016llx top ten %016llx",
        static_cast<unsigned long long>(f.display), static_cast<unsigned long long>(f.palette),
        static_cast<unsigned long long>(f.files), static_cast<unsigned long long>(f.topTen));
    out << "verified: the run ends as recorded at " << Seconds(f.endUs) << ": " << digests << "\n";
    return 0;
  };
  return RunScript(options, script, out, err);
}

}  // namespace krox
