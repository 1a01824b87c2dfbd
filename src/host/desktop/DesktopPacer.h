// SPDX-License-Identifier: GPL-2.0-or-later
// Real time for the desktop: the game thread sleeps while the machine is ahead of
// the wall clock, hands finished pictures to the presenter, and unwinds with
// HostQuit when the player closes the window.
#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "host/desktop/FrameHandOff.h"
#include "host/page/PageFrame.h"
#include "host/sdl/InputAnswer.h"
#include "host/sdl/Pace.h"
#include "platform/Machine.h"

namespace krox::desktop {

class DesktopPacer : public Pacer {
 public:
  // Machine time between two syncs while input is being answered; otherwise the
  // game thread syncs once a frame (see Sync).
  static constexpr uint64_t kSyncUs = sdl::kSyncUs;
  // The machine may run this far ahead of the wall clock before the game thread sleeps.
  static constexpr std::chrono::microseconds kMaxLead{4000};
  // ... and this far while it answers a key or a button (from its arrival until a
  // frame shows what it did), so that it is handled at once, not when the wall clock
  // has caught up.
  static constexpr std::chrono::microseconds kInputLead{50000};
  // When the machine falls this far behind (a slow host, a suspended process), the
  // lost time is dropped instead of caught up in a burst.
  static constexpr std::chrono::microseconds kMaxLag{100000};
  // How long a halted machine's game thread sleeps before it looks again.
  static constexpr std::chrono::milliseconds kHaltedWait{50};

  // `sleeping` false keeps the game thread spinning instead of sleeping (the
  // benchmark's busy loop). `frameReady` is called on the game thread when a new
  // frame waits for the presenter.
  DesktopPacer(Machine& machine, bool sleeping, std::function<void()> frameReady);
  // Before the game thread starts: `show` presents a frame on the game thread and
  // tells whether it could (else the frame waits for the presenter as without it).
  // A frame shown there needs no wake of another thread; such frames come no sooner
  // than `intervalUs` (the display's refresh) after the one before.
  void ShowFramesHere(std::function<bool(Frame&)> show, uint64_t intervalUs) {
    showHere_ = std::move(show);
    hereIntervalUs_ = intervalUs;
  }

  // Game thread.
  uint64_t Sync(uint64_t nowUs) override;
  // While catching up, input comes only from the record, whose moments the machine
  // knows: waiting loops may skip ahead as on the runner.
  bool InputOnlyAtSyncs() const override { return catchingUp_; }
  // Game thread, while the machine is halted (the Pause key, a minimised window):
  // sleeps a little, woken by input or a quit; false once a quit is asked for, so
  // that the next sync can deliver it.
  bool WhileHalted(uint64_t nowUs) override;

  // Game thread (or before it starts): while a resumed run catches up, syncs neither
  // sleep nor show frames; switched off, real time goes on from where the machine is.
  void SetCatchingUp(bool on);
  // Machine time between two syncs while catching up (a quit is seen this soon).
  static constexpr uint64_t kCatchUpSyncUs = 200'000;

  // A replay's controls (any thread). The speed in quarters of real time (4: as
  // played; 8, 16, 64 faster; 2, 1 slower); the sound is hushed away from 4.
  void SetSpeed(int quarters) { speedWanted_.store(quarters, std::memory_order_relaxed); }
  int Speed() const { return speedWanted_.load(std::memory_order_relaxed); }
  // Runs at full speed, unseen, until the next game or the next level begins.
  enum class Skip { None, NextGame, NextLevel };
  void SkipTo(Skip skip) { skipWanted_.store(skip, std::memory_order_relaxed); }
  // Before the game thread starts: the machine halts when it reaches `us`, its
  // picture shown (where a replay's record ends with the program still running).
  void HaltAt(uint64_t us) { haltAtUs_ = us; }
  // What the host does when a skip begins and ends (hush the sound, and back).
  std::function<void(bool skipping)> onSkip;

  // Any thread: ends the program at the next sync (HostQuit).
  void RequestQuit();
  // Any thread, right after posting `input` to the machine: wakes the game thread at
  // once, which then runs on until a frame shows the input's effect and publishes
  // that frame without waiting for the next refresh.
  void InputArrived(const InputEvent& input);
  // The machine time of the last sync, for the audio device.
  uint64_t MachineNowUs() const { return machineNowUs_.load(std::memory_order_relaxed); }

  // Presenter: whether the waiting frame is the first to show what a key did.
  bool AnswerWaiting() const { return handOff_.AnswerWaiting(); }
  // Presenter: takes the waiting frame (swapping buffers with `frame`); false if none.
  bool TakeFrame(std::unique_ptr<Frame>& frame) { return handOff_.Take(frame); }
  // Presenter: as TakeFrame; when no frame waits, the next one published calls
  // `frameReady` (otherwise only a frame that answers a key does, so that a presenter
  // that waits for its refresh is not woken before it).
  bool TakeFrameOrCall(std::unique_ptr<Frame>& frame) { return handOff_.TakeOrCall(frame); }
  // Presenter: ready for the next frame (done with the one it took), which comes no
  // sooner than `intervalUs` after the previous one.
  void WantFrame(uint64_t intervalUs);

 private:
  // Which thread writes which field ("game": the game thread; "main": the window's
  // thread, which posts input, presents and quits; "before": before the game thread
  // starts, read-only after):
  //
  //   field                                   written by          read by     kept by
  //   machine_ sleeping_ frameReady_
  //     showHere_ hereIntervalUs_ haltAtUs_*   before              game        -
  //   pace_ answer_ lastGeneration_
  //     catchingUp_ speed_ skip_ skipGames_
  //     skipLevel_ anchorUs_ quitDelivered_
  //     shownHere_ published_ lastPublish_     game                game        -
  //   arrived_ arrivedKey_ arrivedAction_
  //     arrivedAt_                             main sets, game     game        mutex_
  //                                            clears
  //   arrivedFlag_                             main sets, game     game        atomic
  //                                            clears
  //   woken_                                   main sets, game     game        mutex_
  //                                            clears
  //   quit_                                    any thread          game        mutex_ +
  //                                                                            atomic
  //   speedWanted_ skipWanted_                 any thread          game        atomic
  //   machineNowUs_                            game                audio       atomic
  //   frameIntervalUs_                         main                game        atomic
  //   capture_                                game                game        handOff_'s
  //                                                                            lock
  //   handOff_                                see FrameHandOff.h  both        its lock
  //   (* haltAtUs_ is cleared by the game thread once reached.)
  //
  // Frames go to the presenter through handOff_: the game thread fills its waiting
  // frame when the presenter wants one (or to answer input) and shows it itself while
  // the hand-off lets it.

  // Throws HostQuit once when a quit was requested.
  void DeliverQuit();
  using Clock = std::chrono::steady_clock;

  // `answer`: the frame that shows the answered input, published whatever the interval.
  void PublishFrame(Clock::time_point wallNow, bool answer);
  void KeepPace(uint64_t nowUs);
  // Whether the input being answered has shown its effect by now (game thread).
  bool Answered(uint64_t nowUs);
  void TakeArrivals(uint64_t nowUs);

  Machine& machine_;
  const bool sleeping_;
  const std::function<void()> frameReady_;
  std::function<bool(Frame&)> showHere_;
  uint64_t hereIntervalUs_ = 0;
  bool shownHere_ = false;  // game thread: the last frame was shown here
  // The machine time from one frame to the next: the presenter's while it takes the
  // frames, the refresh while they are shown here.
  uint64_t FrameIntervalUs() const {
    return shownHere_ ? hereIntervalUs_ : frameIntervalUs_.load(std::memory_order_relaxed);
  }
  static int64_t WallUs(Clock::time_point t);
  sdl::PaceClock pace_;

  std::mutex mutex_;
  std::condition_variable wake_;
  bool woken_ = false;
  // Input that arrived since the game thread last looked (under mutex_): the first
  // arrival's time, whether a key was among it, and whether anything but pointer
  // moves (which the presenter shows without the game's help).
  bool arrived_ = false, arrivedKey_ = false, arrivedAction_ = false;
  Clock::time_point arrivedAt_{};
  std::atomic<bool> arrivedFlag_{false};  // mirrors arrived_, read without the lock

  // Game thread: the input being answered, whether a key was among it and anything
  // but pointer moves, and when it arrived.
  struct Answer : sdl::InputAnswer {
    bool key = false, action = false;
    Clock::time_point arrived{};
  } answer_;
  uint64_t lastGeneration_ = 0;  // video generation at the previous sync
  std::atomic<bool> quit_{false};
  bool catchingUp_ = false;  // game thread
  // Game thread: the replay's speed and skip as taken at the last sync, and where the
  // skip began (how many games, the level of the last one).
  std::atomic<int> speedWanted_{4};
  std::atomic<Skip> skipWanted_{Skip::None};
  int speed_ = 4;
  Skip skip_ = Skip::None;
  size_t skipGames_ = 0;
  uint8_t skipLevel_ = 0;
  uint64_t anchorUs_ = 0;  // machine time where the speed last changed
  uint64_t haltAtUs_ = UINT64_MAX;
  // The machine time the pace clock follows: real time from anchorUs_ on at speed_.
  uint64_t PacedUs(uint64_t nowUs) const {
    return anchorUs_ + (nowUs - anchorUs_) * 4 / static_cast<uint64_t>(speed_);
  }
  void TakeReplayControls(uint64_t nowUs);
  bool quitDelivered_ = false;  // game thread: HostQuit has been thrown
  std::atomic<uint64_t> machineNowUs_{0};

  FrameHandOff handOff_;
  std::atomic<uint64_t> frameIntervalUs_{0};
  Clock::time_point lastPublish_{};
  page::PageMark published_;
  page::ChangeCapture capture_;  // fills the hand-off's frame (under its lock)
};

}  // namespace krox::desktop
