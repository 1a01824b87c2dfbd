// The machine clock, the input inbox and the console.
#include "platform/Machine.h"

#include "platform/Speed.h"

#include <cstdio>

namespace krox {

Machine::Machine(const MachineConfig& cfg) : config(cfg) {
  graphics.installedAdapter = cfg.adapter;
  mouse.installed = cfg.mouse;
  soundBlaster.plugged = cfg.soundCard;
  audio.SetHeard(cfg.soundHeard);
  if (cfg.numLockOn) keyboard.flags |= Keyboard::kNumLockFlag;
}

// Without a pacer the next sync lies at UINT64_MAX, out of the clock's reach, so Advance keeps to
// its inline path.
void Machine::SetPacer(Pacer* pacer, uint64_t firstSyncUs) {
  pacer_ = pacer;
  nextSyncUs_ = pacer ? firstSyncUs : UINT64_MAX;
}

// A long step stops at each sync on its way: with syncs due at 10000 and 20000, a step from 0 to
// 25000 calls the pacer at both times before the clock reads 25000. The loop ends only once Sync
// returns a time past the target.
void Machine::AdvanceThroughSyncs(uint64_t target) {
  while (pacer_ && nextSyncUs_ <= target) {
    // A sync may already be overdue, as when a pacer is set late with a first sync at 0; the clock
    // must not go back to it.
    if (nextSyncUs_ > nowUs_) nowUs_ = nextSyncUs_;
    nextSyncUs_ = pacer_->Sync(nowUs_);
    while (Halted() && pacer_->WhileHalted(nowUs_)) {
    }
    DrainInput();
  }
  nowUs_ = target;
  if (inboxFilled_.load(std::memory_order_acquire)) DrainInput();
}

void Machine::Post(const InputEvent& event) {
  std::lock_guard lock(inboxMutex_);
  inbox_.push_back(event);
  // The flag changes only under the lock. If DrainInput cleared it after unlocking, an event
  // posted in between would wait unnoticed until the next post.
  inboxFilled_.store(true, std::memory_order_release);
}

void Machine::DrainInput() {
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
        // The release takes everything behind it along, to keep the order: of a press, its release
        // and a key in one batch, the press is applied now and the other two wait. Until then the
        // early return above leaves new input in the inbox.
        held_.assign(events.begin() + static_cast<std::ptrdiff_t>(i), events.end());
        heldUntilUs_ = lastPressUs_ + speed::kShortestClickUs;
        return;
      }
      if (after & ~before) lastPressUs_ = nowUs_;
    }
    Apply(e);
  }
}

void Machine::Apply(const InputEvent& e) {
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
