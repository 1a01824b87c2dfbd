// SPDX-License-Identifier: GPL-2.0-or-later
// The desktop's pacing: machine time follows the wall clock, the game thread sleeps
// in between, and frames travel from the game thread to the presenter.
#include "host/desktop/DesktopPacer.h"

#include <algorithm>

#include "platform/ProgramExit.h"

namespace krox::desktop {

DesktopPacer::DesktopPacer(Machine& machine, bool sleeping, std::function<void()> frameReady)
    : machine_(machine),
      sleeping_(sleeping),
      frameReady_(std::move(frameReady)),
      pace_(WallUs(Clock::now()), machine.NowUs(), kMaxLag.count()) {}

int64_t DesktopPacer::WallUs(Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch()).count();
}

uint64_t DesktopPacer::Sync(uint64_t nowUs) {
  DeliverQuit();
  machineNowUs_.store(nowUs, std::memory_order_relaxed);
  TakeReplayControls(nowUs);
  if (catchingUp_ && nowUs < haltAtUs_) {
    return std::min(nowUs + kCatchUpSyncUs, std::max(haltAtUs_, nowUs + 1));
  }
  if (catchingUp_) {
    // A skip that reaches the end of the record shows it there.
    skip_ = Skip::None;
    SetCatchingUp(false);
    if (onSkip) onSkip(false);
  }
  if (arrivedFlag_.load(std::memory_order_acquire)) TakeArrivals(nowUs);
  const bool answered = answer_.active && Answered(nowUs);
  if (answered) PublishFrame(Clock::now(), true);
  lastGeneration_ = machine_.video.generation();
  KeepPace(nowUs);
  // After the sleep: the frame shows the machine at the moment it goes out.
  if (!answered && handOff_.Wanted()) PublishFrame(Clock::now(), false);
  DeliverQuit();
  // Nothing between two frames is seen (the audio has its own time stamps), so a
  // machine with no input to answer syncs once a frame: it runs a frame ahead, then
  // sleeps until the frame is due, instead of waking every few milliseconds.
  if (nowUs >= haltAtUs_) {
    haltAtUs_ = UINT64_MAX;
    PublishFrame(Clock::now(), true);
    machine_.SetHalted(true);
  }
  const uint64_t next = answer_.active || arrivedFlag_.load(std::memory_order_acquire)
                            ? nowUs + kSyncUs
                            : nowUs + std::max(kSyncUs, FrameIntervalUs());
  return std::min(next, std::max(haltAtUs_, nowUs + 1));
}

void DesktopPacer::SetCatchingUp(bool on) {
  catchingUp_ = on;
  if (on) return;
  anchorUs_ = machine_.NowUs();
  pace_.Restart(WallUs(Clock::now()), anchorUs_);
}

void DesktopPacer::TakeReplayControls(uint64_t nowUs) {
  if (const int speed = speedWanted_.load(std::memory_order_relaxed); speed != speed_) {
    // From here on at the new speed, from where the machine stands now.
    speed_ = speed;
    anchorUs_ = nowUs;
    pace_.Restart(WallUs(Clock::now()), nowUs);
  }
  const auto& games = machine_.gameNotes.games;
  if (const Skip wanted = skipWanted_.exchange(Skip::None, std::memory_order_relaxed);
      wanted != Skip::None && skip_ == Skip::None && !catchingUp_) {
    skip_ = wanted;
    skipGames_ = games.size();
    skipLevel_ = games.empty() ? 0 : games.back().lastLevel;
    catchingUp_ = true;
    if (onSkip) onSkip(true);
    return;
  }
  if (skip_ == Skip::None) return;
  const bool newGame = games.size() > skipGames_;
  const bool newLevel = !games.empty() && games.back().lastLevel != skipLevel_;
  if (newGame || (skip_ == Skip::NextLevel && newLevel)) {
    skip_ = Skip::None;
    SetCatchingUp(false);
    if (onSkip) onSkip(false);
  }
}

bool DesktopPacer::WhileHalted(uint64_t) {
  std::unique_lock lock(mutex_);
  wake_.wait_for(lock, kHaltedWait, [this] { return woken_ || quit_.load(); });
  woken_ = false;
  return !quit_.load();
}

void DesktopPacer::TakeArrivals(uint64_t nowUs) {
  std::lock_guard lock(mutex_);
  if (!answer_.active) {
    answer_ = Answer{};
    answer_.arrived = arrivedAt_;
  }
  answer_.Begin(nowUs);
  answer_.key = answer_.key || arrivedKey_;
  answer_.action = answer_.action || arrivedAction_;
  arrived_ = arrivedKey_ = arrivedAction_ = false;
  arrivedFlag_.store(false, std::memory_order_relaxed);
}

bool DesktopPacer::Answered(uint64_t nowUs) {
  if (!answer_.Handled(machine_, nowUs, lastGeneration_)) return false;
  const bool pointerMoved =
      machine_.mouse.x() != published_.pointerX || machine_.mouse.y() != published_.pointerY;
  return answer_.Drawn(machine_) || (!answer_.key && pointerMoved);
}

void DesktopPacer::DeliverQuit() {
  // Once: the program's quit processing that follows must be able to run on.
  if (quit_.load(std::memory_order_acquire) && !quitDelivered_) {
    quitDelivered_ = true;
    throw HostQuit{};
  }
}

void DesktopPacer::KeepPace(uint64_t nowUs) {
  const uint64_t pacedUs = PacedUs(nowUs);
  const int64_t lead = pace_.LeadUs(pacedUs, WallUs(Clock::now()));
  if (lead <= (answer_.active && answer_.action ? kInputLead : kMaxLead).count()) return;
  const Clock::time_point due{std::chrono::microseconds(pace_.DueUs(pacedUs))};
  if (sleeping_) {
    std::unique_lock lock(mutex_);
    wake_.wait_until(lock, due, [this] { return woken_ || quit_.load(); });
    woken_ = false;
  } else {
    // The benchmark's busy loop: the machine keeps the same pace, burning the core.
    while (Clock::now() < due && !quit_.load() && !arrivedFlag_.load(std::memory_order_acquire)) {
    }
  }
}

void DesktopPacer::PublishFrame(Clock::time_point wallNow, bool answer) {
  const page::PageMark now = page::MarkOf(machine_);
  if (answer) {
    answer_.active = false;  // published at once, in place of a frame not taken yet
  } else {
    if (now == published_) return;
    // A sync a frame after the last one may wake a little sooner than the last woke.
    const auto interval =
        std::chrono::microseconds(FrameIntervalUs()) - std::chrono::microseconds(kSyncUs);
    if (wallNow - lastPublish_ < interval) return;
  }
  const bool mayShowHere = handOff_.Fill([&](Frame& frame, bool untaken) {
    capture_.Capture(machine_, frame, untaken);
    // A frame not taken yet that answers a key keeps that key: it is the first to show it.
    const bool keepsKey = untaken && frame.keyArrived != Clock::time_point{};
    if (!keepsKey) {
      frame.keyArrived = answer && answer_.key ? answer_.arrived : Clock::time_point{};
      frame.published = wallNow;
    }
  });
  published_ = now;
  lastPublish_ = wallNow;
  if (mayShowHere && showHere_) {
    Frame& frame = handOff_.Here();
    frame.taken = Clock::now();
    shownHere_ = showHere_(frame);
    if (shownHere_) return;  // still wanted: the next comes after the interval
  }
  shownHere_ = false;
  if (handOff_.Publish(answer) && frameReady_) frameReady_();
}

void DesktopPacer::RequestQuit() {
  {
    std::lock_guard lock(mutex_);
    quit_.store(true, std::memory_order_release);
  }
  wake_.notify_all();
}

void DesktopPacer::InputArrived(const InputEvent& input) {
  {
    std::lock_guard lock(mutex_);
    if (!arrived_) arrivedAt_ = Clock::now();
    arrived_ = true;
    const bool key = input.kind == InputEvent::Kind::Key || input.kind == InputEvent::Kind::Keypad;
    arrivedKey_ = arrivedKey_ || key;
    arrivedAction_ = arrivedAction_ || (input.kind != InputEvent::Kind::MouseMove);
    arrivedFlag_.store(true, std::memory_order_release);
    woken_ = true;
  }
  wake_.notify_all();
}

void DesktopPacer::WantFrame(uint64_t intervalUs) {
  frameIntervalUs_.store(intervalUs, std::memory_order_relaxed);
  handOff_.Shown();
}

}  // namespace krox::desktop
