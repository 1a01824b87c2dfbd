// SPDX-License-Identifier: GPL-2.0-or-later
// The hand-off of frames from the game thread, which publishes them (and may show
// some itself), to the presenter on the main thread: one frame at a time, in order.
#pragma once
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>

#include "host/page/PageFrame.h"

namespace krox::desktop {

// What the monitor shows at one moment. The game thread fills it, the presenter
// converts it.
struct Frame : page::PageFrame {
  // When the frame is the first to show what a key did: when the key arrived, when
  // the game thread published the frame and when the presenter took it (for the
  // key-to-screen log); otherwise `keyArrived` is the clock's epoch.
  std::chrono::steady_clock::time_point keyArrived{}, published{}, taken{};
};

// The states, and who moves between them ("game": the game thread; "main": the
// presenter):
//
//   state          the presenter           the waiting frame   a frame interval on,
//                                                              the game thread ...
//   Wanted         wants one, holds none    none                fills it, then shows it
//                                                              itself (stays Wanted) or
//                                                              publishes it (-> Ready)
//   Ready          holds none               waits               publishes only answers
//                                                              to input, over it
//   Showing        holds one not shown yet  none                publishes only answers
//                                                              (-> ReadyBehind)
//   ReadyBehind    holds one not shown yet  waits behind it     as Ready
//   ReadyWanted    wants one                waits               publishes over it
//                                                              (-> Ready)
//   ShowingWanted  took the one that waited none                publishes (-> ReadyBehind)
//                  in ReadyWanted, not shown
//
//   game: Publish  -> ReadyBehind while the presenter holds a frame, else -> Ready
//   main: Take     Ready, ReadyBehind -> Showing; ReadyWanted -> ShowingWanted
//   main: Shown    -> ReadyWanted while a frame waits, else -> Wanted
//
// A frame is shown on the game thread only in Wanted: then the presenter holds none
// it has not shown, which would come after it, and never touches the waiting frame,
// so the game thread shows it without the lock.
class FrameHandOff {
 public:
  enum class State { Wanted, Ready, Showing, ReadyBehind, ReadyWanted, ShowingWanted };

  // Game thread: whether the presenter wants the next frame (Wanted, ReadyWanted,
  // ShowingWanted).
  bool Wanted() const { return wanted_.load(std::memory_order_acquire); }

  // Game thread: `fill(frame, untaken)` fills the waiting frame under the lock;
  // `untaken`: it still holds the one published before, not taken yet. Returns true
  // in Wanted, where the game thread may show the frame itself (Here) before it
  // either stays there or is published.
  template <class Filler>
  bool Fill(Filler&& fill) {
    std::lock_guard lock(mutex_);
    fill(*waiting_, Waits());
    return state_ == State::Wanted;
  }
  // Game thread, after Fill returned true: the frame, which the presenter does not
  // touch now.
  Frame& Here() { return *waiting_; }
  // Game thread: hands the filled frame to the presenter. Returns whether the
  // presenter is to be woken for it: it asked to be (TakeOrCall found none) or
  // `answer` (the frame shows what input did).
  bool Publish(bool answer);

  // Presenter: whether the waiting frame is the first to show what a key did.
  bool AnswerWaiting() const { return answerWaiting_.load(std::memory_order_acquire); }
  // Presenter: takes the waiting frame (swapping buffers with `frame`); false if none.
  bool Take(std::unique_ptr<Frame>& frame);
  // Presenter: as Take; when no frame waits, the next one published wakes the
  // presenter (otherwise only one that answers input does, so that a presenter that
  // waits for its refresh is not woken before it).
  bool TakeOrCall(std::unique_ptr<Frame>& frame);
  // Presenter: done with the frame it took (shown or dropped); wants the next.
  void Shown();

  State state() const {
    std::lock_guard lock(mutex_);
    return state_;
  }

 private:
  bool Waits() const {
    return state_ == State::Ready || state_ == State::ReadyBehind || state_ == State::ReadyWanted;
  }
  bool Holds() const {
    return state_ == State::Showing || state_ == State::ReadyBehind ||
           state_ == State::ShowingWanted;
  }
  bool TakeLocked(std::unique_ptr<Frame>& frame);
  // Moves to `state` (under the lock) and updates the mirror read without it.
  void Enter(State state);

  mutable std::mutex mutex_;
  State state_ = State::Wanted;
  bool callOnPublish_ = true;  // the presenter waits for the next frame
  std::unique_ptr<Frame> waiting_ = std::make_unique<Frame>();
  // Read without the lock: the state wants a frame; a frame waits and answers a key.
  std::atomic<bool> wanted_{true};
  std::atomic<bool> answerWaiting_{false};
};

}  // namespace krox::desktop
