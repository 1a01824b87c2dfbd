// SPDX-License-Identifier: GPL-2.0-or-later
// The machine clock, the input inbox and the console.
#include "platform/Machine.h"

#include "platform/ProgramExit.h"
#include "platform/Speed.h"

#include <cstdio>
#include <optional>
#include <utility>

namespace krox {

namespace {

bool IsMouse(const InputEvent& e) {
  return e.kind == InputEvent::Kind::MouseMove || e.kind == InputEvent::Kind::MouseButtons;
}
uint8_t Buttons(const InputEvent& e) { return static_cast<uint8_t>(e.a & 7); }

// Mouse input held behind a click that waits, at most: more than this is a stream
// of button changes that never settles, and it is applied as it comes.
constexpr size_t kMostHeld = 32;

}  // namespace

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
    drainStill_ = stillAt(nowUs_);
    try {
      nextSyncUs_ = pacer_->Sync(nowUs_);
    } catch (const HostQuit&) {
      Record(RunEvent::Type::HostQuit);
      throw;
    }
    while (Halted() && pacer_->WhileHalted(nowUs_)) {
    }
    UpdateNextStop();
    DrainAt(stillAt(nowUs_));
  }
  nowUs_ = target;
  if (dueUs_ || inboxFilled_.load(std::memory_order_acquire)) DrainAt(still);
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
  drainStill_ = still;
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
        if (e.input.kind != InputEvent::Kind::MouseMove && ((e.check ^ CheckByte()) & kCheckMask) &&
            !playbackDiverged) {
          playbackDiverged = index;
        }
        if (e.input.kind == InputEvent::Kind::MouseButtons && (Buttons(e.input) & ~mouse.buttons()))
          lastPressUs_ = nowUs_;
        Apply(e.input);
        break;
      case RunEvent::Type::MouseCounts:
        Record(e.type, e.input);
        mouse.CountChanges(Buttons(e.input), static_cast<uint8_t>(e.input.b & 7));
        break;
      case RunEvent::Type::HostQuit: Record(e.type); throw HostQuit{};
      case RunEvent::Type::HostSave:
        Record(e.type);
        if (hostSave) hostSave();
        break;
      case RunEvent::Type::Resumed:
        Record(e.type);
        if (resumedLive) resumedLive();
        break;
      case RunEvent::Type::FilesChanged:
        // Taken by the program's next look, as the host's word was.
        replayedFilesChanged_ = true;
        break;
    }
    if (!playing_ && playbackEnd_) std::exchange(playbackEnd_, nullptr)();
  }
}

bool Machine::TakeHostFilesChanged() {
  const bool live = hostFilesChanged_.exchange(false);
  const bool changed =
      playing_ || replayedFilesChanged_ ? std::exchange(replayedFilesChanged_, false) : live;
  if (changed) {
    drainStill_ = pollsAtNow_;
    Record(RunEvent::Type::FilesChanged);
  }
  return changed;
}

void Machine::HostSave() {
  if (!hostSave || playing_) return;
  Record(RunEvent::Type::HostSave);
  hostSave();
}

bool Machine::Post(const InputEvent& event) {
  if (event.kind != InputEvent::Kind::MouseMove && Halted()) return false;
  if (hostInputClosed_.load(std::memory_order_relaxed)) return false;
  std::lock_guard lock(inboxMutex_);
  // Of moves in a row only the last one can be seen.
  if (event.kind == InputEvent::Kind::MouseMove && !inbox_.empty() &&
      inbox_.back().kind == InputEvent::Kind::MouseMove) {
    inbox_.back() = event;
  } else {
    inbox_.push_back(event);
  }
  inboxFilled_.store(true, std::memory_order_release);
  return true;
}

void Machine::DrainAt(uint32_t still) {
  drainStill_ = still;
  if (dueUs_ && nowUs_ >= dueUs_) RunDue();
  if (!inboxFilled_.load(std::memory_order_acquire)) return;
  if (playing_) {
    // The host's input during playback reaches nothing: the record is the input.
    std::lock_guard lock(inboxMutex_);
    inbox_.clear();
    inboxFilled_.store(false, std::memory_order_release);
    return;
  }
  {
    std::lock_guard lock(inboxMutex_);
    taken_.swap(inbox_);
    inboxFilled_.store(false, std::memory_order_release);
  }
  // Keys go into the BIOS buffer at once (a full buffer beeps and drops them), as a
  // PC's keyboard knows nothing of its mouse.
  for (const InputEvent& e : taken_) {
    if (IsMouse(e)) {
      TakeMouse(e);
    } else {
      Apply(e);
    }
  }
  taken_.clear();
}

void Machine::TakeMouse(const InputEvent& e) {
  if (!held_.empty()) {
    HoldMouse(e);
    return;
  }
  if (e.kind == InputEvent::Kind::MouseButtons) {
    const uint8_t before = mouse.buttons(), after = Buttons(e);
    // A host may deliver a press and its release at once (a quick tap); the game
    // only polls the buttons, so the press is held for the shortest click first.
    if ((before & ~after) && nowUs_ < lastPressUs_ + speed::kShortestClickUs) {
      held_.push_back(e);
      heldButtons_ = after;
      heldPresses_ = 0;
      heldUntilUs_ = lastPressUs_ + speed::kShortestClickUs;
      UpdateDue();
      return;
    }
    if (after & ~before) lastPressUs_ = nowUs_;
  }
  Apply(e);
}

void Machine::HoldMouse(const InputEvent& e) {
  if (e.kind == InputEvent::Kind::MouseMove) {
    if (held_.size() > 1 && held_.back().kind == InputEvent::Kind::MouseMove) {
      held_.back() = e;
    } else {
      held_.push_back(e);
    }
    return;
  }
  const uint8_t after = Buttons(e);
  const bool press = (after & ~heldButtons_) != 0;
  if (press && heldPresses_ > 0 && heldButtons_ == Buttons(held_.front())) {
    // Another click behind one that still waits to be seen: the clicks between them
    // are merged into it, as a polling program would miss them on a PC. The driver
    // counts their presses and releases; the pointer goes where they left it.
    uint8_t buttons = Buttons(held_.front());
    std::optional<InputEvent> move;
    for (size_t i = 1; i < held_.size(); ++i) {
      if (held_[i].kind == InputEvent::Kind::MouseMove) {
        move = held_[i];
      } else {
        InputEvent counted{InputEvent::Kind::MouseButtons, {}, buttons, Buttons(held_[i])};
        Record(RunEvent::Type::MouseCounts, counted);
        mouse.CountChanges(buttons, Buttons(held_[i]));
        buttons = Buttons(held_[i]);
      }
    }
    held_.resize(1);
    if (move) held_.push_back(*move);
    heldPresses_ = 0;
  } else if (held_.size() >= kMostHeld) {
    for (const InputEvent& h : held_) Apply(h);
    held_.clear();
    heldUntilUs_ = 0;
    UpdateDue();
    Apply(e);
    return;
  }
  if (press) ++heldPresses_;
  heldButtons_ = after;
  held_.push_back(e);
}

void Machine::RunDue() {
  if (beepEndUs_ && nowUs_ >= beepEndUs_) {
    // The program's own tone again, from the beep's end: the Advance that passes it
    // comes here, so the program has written nothing to the speaker later than that.
    audio.SpeakerChanged(speaker.frequency(), beepEndUs_);
    beepEndUs_ = 0;
  }
  if (heldUntilUs_ && nowUs_ >= heldUntilUs_) {
    heldUntilUs_ = 0;
    due_.swap(held_);
    // The held release first; a later click that is too short is held again.
    for (const InputEvent& e : due_) TakeMouse(e);
    due_.clear();
  }
  UpdateDue();
}

void Machine::Beep() {
  if (beepEndUs_) return;  // one beep at a time, however many keys are dropped
  audio.SpeakerChanged(Keyboard::kFullBeepHz, nowUs_);
  beepEndUs_ = nowUs_ + Keyboard::kFullBeepUs;
  UpdateDue();
}

// Where input takes effect, and so where the record takes it.
void Machine::Apply(const InputEvent& e) {
  Record(RunEvent::Type::Input, e);
  switch (e.kind) {
    case InputEvent::Kind::Key:
      if (!keyboard.Push(e.key)) Beep();
      break;
    case InputEvent::Kind::Keypad:
      if (!keyboard.PushKeypad(e.a) && keyboard.Full()) Beep();
      break;
    case InputEvent::Kind::CtrlBreak:
      if (!keyboard.PushCtrlBreak()) Beep();
      if (breakChecking) breakPending = true;
      break;
    case InputEvent::Kind::MouseMove: mouse.SetPosition(e.a, e.b); break;
    case InputEvent::Kind::MouseButtons: mouse.SetButtons(Buttons(e)); break;
  }
}

void Machine::HostErrorLine(std::string_view line) {
  // Kept even when a sink takes the line, so hostErrorLines() has them all.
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
