// The machine clock, the input inbox and the console.
#include "platform/Machine.h"

#include "platform/ProgramExit.h"
#include "platform/Speed.h"

#include <cstdio>
#include <utility>

namespace krox {

Machine::Machine(const MachineConfig& cfg) : config(cfg) {
  graphics.installedAdapter = cfg.adapter;
  mouse.installed = cfg.mouse;
  soundBlaster.plugged = cfg.soundCard;
  audio.SetHeard(cfg.soundHeard);
  if (cfg.numLockOn) keyboard.flags |= Keyboard::kNumLockFlag;
}

void Machine::SetPacer(Pacer* pacer, uint64_t firstSyncUs) {
  pacer_ = pacer;
  nextSyncUs_ = pacer ? firstSyncUs : UINT64_MAX;
  UpdateNextStop();
}

// One poll that reaches a sync point or a replayed event. The points it passes on
// its way lie before `target` and count as the first poll of their time; those at
// `target` share the poll's own count.
void Machine::AdvanceThroughSyncs(uint64_t target) {
  const uint32_t still = pollsAtNow_;
  const auto stillAt = [&](uint64_t at) { return at == target ? still : 0u; };
  while (nextStopUs_ <= target) {
    if (playing_ && playback_[playNext_].us <= nextSyncUs_) {
      const RunEvent& next = playback_[playNext_];
      if (next.us == target && next.still > still) break;  // for a later poll of this time
      if (next.us > nowUs_) nowUs_ = next.us;
      PlayDue(stillAt(nowUs_));
      continue;
    }
    if (nextSyncUs_ > nowUs_) nowUs_ = nextSyncUs_;
    syncStill_ = stillAt(nowUs_);
    try {
      nextSyncUs_ = pacer_->Sync(nowUs_);
    } catch (const HostQuit&) {
      if (runSink) runSink->Event({nowUs_, syncStill_, RunEvent::Type::HostQuit, {}, 0});
      throw;
    }
    while (Halted() && pacer_->WhileHalted(nowUs_)) {
    }
    UpdateNextStop();
    DrainAt(syncStill_);
  }
  nowUs_ = target;
  if (inboxFilled_.load(std::memory_order_acquire)) DrainAt(still);
}

void Machine::StartPlayback(std::vector<RunEvent> events, std::function<void()> onEnd) {
  playback_ = std::move(events);
  playNext_ = 0;
  playing_ = !playback_.empty();
  playbackEnd_ = std::move(onEnd);
  UpdateNextStop();
  if (!playing_ && playbackEnd_) std::exchange(playbackEnd_, nullptr)();
}

uint8_t Machine::CheckByte() const {
  return static_cast<uint8_t>(randomSeed ^ randomSeed >> 8 ^ randomSeed >> 16 ^ randomSeed >> 24);
}

// The replayed events due at this poll: those of earlier times, and those of this
// time up to this poll's count.
void Machine::PlayDue(uint32_t still) {
  while (playing_) {
    const RunEvent e = playback_[playNext_];
    if (e.us > nowUs_ || (e.us == nowUs_ && e.still > still)) return;
    const size_t index = playNext_++;
    if (playNext_ == playback_.size()) {
      playing_ = false;
      playback_.clear();
    }
    UpdateNextStop();
    switch (e.type) {
      case RunEvent::Type::Input:
        if (e.input.kind != InputEvent::Kind::MouseMove && e.check != CheckByte() &&
            !playbackDiverged) {
          playbackDiverged = index;
        }
        if (e.input.kind == InputEvent::Kind::MouseButtons && (e.input.a & ~mouse.buttons() & 7))
          lastPressUs_ = nowUs_;
        Apply(e.input, still);
        break;
      case RunEvent::Type::HostQuit:
        if (runSink) runSink->Event({nowUs_, still, RunEvent::Type::HostQuit, {}, 0});
        throw HostQuit{};
      case RunEvent::Type::HostSave:
        if (runSink) runSink->Event({nowUs_, still, RunEvent::Type::HostSave, {}, 0});
        if (hostSave) hostSave();
        break;
      case RunEvent::Type::Resumed:
        if (runSink) runSink->Event({nowUs_, still, RunEvent::Type::Resumed, {}, 0});
        if (resumedLive) resumedLive();
        break;
    }
    if (!playing_ && playbackEnd_) std::exchange(playbackEnd_, nullptr)();
  }
}

void Machine::HostSave() {
  if (!hostSave || playing_) return;
  if (runSink) runSink->Event({nowUs_, syncStill_, RunEvent::Type::HostSave, {}, 0});
  hostSave();
}

void Machine::MarkResumed() {
  if (runSink) runSink->Event({nowUs_, pollsAtNow_, RunEvent::Type::Resumed, {}, 0});
  if (resumedLive) resumedLive();
}

void Machine::Post(const InputEvent& event) {
  std::lock_guard lock(inboxMutex_);
  inbox_.push_back(event);
  inboxFilled_.store(true, std::memory_order_release);
}

void Machine::DrainAt(uint32_t still) {
  if (playing_) {
    // The host's input during playback reaches nothing: the record is the input.
    held_.clear();
    heldUntilUs_ = 0;
    std::lock_guard lock(inboxMutex_);
    inbox_.clear();
    inboxFilled_.store(false, std::memory_order_release);
    return;
  }
  if (heldUntilUs_ && nowUs_ < heldUntilUs_) return;
  std::vector<InputEvent> events;
  events.swap(held_);
  heldUntilUs_ = 0;
  if (inboxFilled_.load(std::memory_order_acquire)) {
    std::lock_guard lock(inboxMutex_);
    events.insert(events.end(), inbox_.begin(), inbox_.end());
    inbox_.clear();
    inboxFilled_.store(false, std::memory_order_release);
  }
  for (size_t i = 0; i < events.size(); ++i) {
    const InputEvent& e = events[i];
    if (e.kind == InputEvent::Kind::MouseButtons) {
      const uint8_t before = mouse.buttons(), after = static_cast<uint8_t>(e.a & 7);
      // A host may deliver a press and its release at once (a quick tap); the game
      // only polls the buttons, so the press is held for the shortest click first.
      if ((before & ~after) && nowUs_ < lastPressUs_ + speed::kShortestClickUs) {
        held_.assign(events.begin() + static_cast<std::ptrdiff_t>(i), events.end());
        heldUntilUs_ = lastPressUs_ + speed::kShortestClickUs;
        return;
      }
      if (after & ~before) lastPressUs_ = nowUs_;
    }
    Apply(e, still);
  }
}

// Where input takes effect, and so where the record takes it.
void Machine::Apply(const InputEvent& e, uint32_t still) {
  if (runSink) runSink->Event({nowUs_, still, RunEvent::Type::Input, e, CheckByte()});
  switch (e.kind) {
    case InputEvent::Kind::Key: keyboard.Push(e.key); break;
    case InputEvent::Kind::Keypad: keyboard.PushKeypad(e.a); break;
    case InputEvent::Kind::CtrlBreak:
      keyboard.PushCtrlBreak();
      if (breakChecking) breakPending = true;
      break;
    case InputEvent::Kind::MouseMove: mouse.SetPosition(e.a, e.b); break;
    case InputEvent::Kind::MouseButtons: mouse.SetButtons(static_cast<uint8_t>(e.a)); break;
  }
}

void Machine::HostErrorLine(std::string_view line) {
  hostErrorLines_.emplace_back(line);
  if (hostErrorSink) {
    hostErrorSink(line);
  } else {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
  }
}

void Machine::ConsoleLine(std::string_view line) {
  consoleLines_.emplace_back(line);
  if (consoleSink) {
    consoleSink(line);
  } else {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  }
}

}  // namespace krox
