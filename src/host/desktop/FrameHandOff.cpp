// SPDX-License-Identifier: GPL-2.0-or-later
// The frame hand-off's transitions between the game thread and the presenter.
#include "host/desktop/FrameHandOff.h"

namespace krox::desktop {

// Callers hold mutex_. The release store pairs with the acquire load in Wanted, which reads
// without the lock.
void FrameHandOff::Enter(State state) {
  state_ = state;
  wanted_.store(
      state == State::Wanted || state == State::ReadyWanted || state == State::ShowingWanted,
      std::memory_order_release);
}

bool FrameHandOff::Publish(bool answer) {
  std::lock_guard lock(mutex_);
  Enter(Holds() ? State::ReadyBehind : State::Ready);
  // A default time point marks a frame that answers no key.
  answerWaiting_.store(waiting_->keyArrived != std::chrono::steady_clock::time_point{},
                       std::memory_order_release);
  const bool call = callOnPublish_ || answer;
  callOnPublish_ = false;
  return call;
}

bool FrameHandOff::Take(std::unique_ptr<Frame>& frame) {
  std::lock_guard lock(mutex_);
  return TakeLocked(frame);
}

bool FrameHandOff::TakeOrCall(std::unique_ptr<Frame>& frame) {
  std::lock_guard lock(mutex_);
  if (TakeLocked(frame)) return true;
  // Set under the same lock as the failed take, so no frame can be published unnoticed in between.
  callOnPublish_ = true;
  return false;
}

bool FrameHandOff::TakeLocked(std::unique_ptr<Frame>& frame) {
  if (!Waits()) return false;
  waiting_.swap(frame);
  frame->taken = std::chrono::steady_clock::now();
  // A caller may pass an empty pointer; Fill writes through waiting_ and so needs a buffer there.
  if (!waiting_) waiting_ = std::make_unique<Frame>();
  Enter(state_ == State::ReadyWanted ? State::ShowingWanted : State::Showing);
  answerWaiting_.store(false, std::memory_order_release);
  return true;
}

void FrameHandOff::Shown() {
  std::lock_guard lock(mutex_);
  // Waits looks at the old state: ReadyBehind becomes ReadyWanted, Showing becomes Wanted.
  Enter(Waits() ? State::ReadyWanted : State::Wanted);
}

}  // namespace krox::desktop
