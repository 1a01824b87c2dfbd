// Real time for the desktop: the game thread sleeps while the machine is ahead of
// the wall clock, hands finished pictures to the presenter, and unwinds with
// HostQuit when the player closes the window.
#pragma once
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/Machine.h"

namespace krox::desktop {

// What the monitor shows at one moment: the visual page's planes, its 16 colours
// and the mouse pointer. The game thread fills it, the presenter converts it.
struct Frame {
  std::array<std::array<uint8_t, Video::kPageBytes>, 4> planes{};
  std::array<uint32_t, 16> colours{};  // 0xRRGGBB of colour numbers 0-15
  bool textMode = false;
  bool pointerVisible = false;
  int pointerX = 0, pointerY = 0;
};

class DesktopPacer : public Pacer {
 public:
  // Machine time between two syncs.
  static constexpr uint64_t kSyncUs = 1000;
  // The machine may run this far ahead of the wall clock before the game thread sleeps.
  static constexpr std::chrono::microseconds kMaxLead{4000};
  // When the machine falls this far behind (a slow host, a suspended process), the
  // lost time is dropped instead of caught up in a burst.
  static constexpr std::chrono::microseconds kMaxLag{100000};

  // `sleeping` false keeps the game thread spinning instead of sleeping (the
  // benchmark's busy loop). `frameReady` is called on the game thread when a new
  // frame waits for the presenter.
  DesktopPacer(Machine& machine, bool sleeping, std::function<void()> frameReady);

  // Game thread.
  uint64_t Sync(uint64_t nowUs) override;

  // Any thread: ends the program at the next sync (HostQuit), or wakes the game
  // thread early because input arrived.
  void RequestQuit();
  void Wake();
  // The machine time of the last sync, for the audio device.
  uint64_t MachineNowUs() const { return machineNowUs_.load(std::memory_order_relaxed); }

  // Presenter: takes the waiting frame (swapping buffers with `frame`); false if none.
  bool TakeFrame(std::unique_ptr<Frame>& frame);
  // Presenter: ready for the next frame, which comes no sooner than `intervalUs`
  // after the previous one.
  void WantFrame(uint64_t intervalUs);

 private:
  // Throws HostQuit once when a quit was requested.
  void DeliverQuit();
  struct Shown {
    uint64_t generation = UINT64_MAX;
    int page = -1;
    bool textMode = false, pointerVisible = false;
    int pointerX = 0, pointerY = 0;
    bool operator==(const Shown&) const = default;
  };
  using Clock = std::chrono::steady_clock;

  void PublishFrame(Clock::time_point wallNow);
  void KeepPace(uint64_t nowUs);

  Machine& machine_;
  const bool sleeping_;
  const std::function<void()> frameReady_;
  Clock::time_point origin_;  // the wall-clock moment of machine time 0

  std::mutex mutex_;
  std::condition_variable wake_;
  bool woken_ = false;
  std::atomic<bool> quit_{false};
  bool quitDelivered_ = false;  // game thread: HostQuit has been thrown
  std::atomic<uint64_t> machineNowUs_{0};

  // Frames: the game thread fills `pending_` under `mutex_` when the presenter wants one.
  std::atomic<bool> frameWanted_{true};
  std::atomic<uint64_t> frameIntervalUs_{0};
  Clock::time_point lastPublish_{};
  Shown published_;
  std::unique_ptr<Frame> pending_ = std::make_unique<Frame>();
  bool pendingReady_ = false;
};

}  // namespace krox::desktop
