// SPDX-License-Identifier: GPL-2.0-or-later
// The headless host's engine: runs the real program on a game thread in lock-step
// with virtual time. The caller (the runner, or a test) advances machine time, feeds
// keys and the mouse while the program is held, and looks at screen and files.
#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "game/Program.h"
#include "platform/Machine.h"

namespace krox {

struct HeadlessOptions {
  std::string dir = ".";         // mounted as C: and made current
  int adapter = Graphics::kVga;  // what detectgraph finds
  bool mouse = true;             // a mouse driver is installed
  bool numLockOn = false;        // the host's Num Lock at start
  uint32_t clockStartSeconds = 12 * 3600;
  // Further drives: letter and host directory; an empty directory is a drive with no disk.
  std::vector<std::pair<char, std::string>> drives;
  bool soundCard = true;
  // Keep every sample played (for --audio). Without, nothing listens: no sound is
  // synthesised at all.
  bool captureAudio = false;
  bool skipIntro = false;  // leave the start screen out
  // A level file, start level and single game for this run (MachineConfig's).
  std::string levelFile;
  uint8_t startLevel = 0;
  bool oneGame = false;
  // Waiting loops may run the passes that nothing sees up to the next point where
  // the caller looks or input comes at once, to the same state (off: every poll runs).
  bool fastWaits = true;
  // The program's language: only what the options say, never the locale, so that a
  // script gives the same pixels on every machine.
  Language language = Language::German;
  // Real time without progress in machine time after which the program counts as stuck.
  unsigned watchdogMs = 10000;
  // Runs on the machine once its drives are mounted, before the program starts (a
  // recorder or a replay hooks itself in here).
  std::function<void(Machine&)> prepare;
};

class LockStep final : private Pacer {
 public:
  enum class State { Running, Exited, Stalled, Crashed };

  // Runs `program` (the game: RunKrox) on the machine the options describe.
  explicit LockStep(const HeadlessOptions& options, std::function<int(Machine&)> program = RunKrox);
  // Stops the program where it is, without any quit processing.
  ~LockStep() override;
  LockStep(const LockStep&) = delete;
  LockStep& operator=(const LockStep&) = delete;

  // Runs the program for `ms` milliseconds of machine time (less if it ends first).
  State RunFor(uint64_t ms);
  // Runs the program up to machine time `us` (at once if it stands there already).
  State RunUntil(uint64_t us);
  State state() const;
  std::optional<int> exitCode() const;
  const std::string& failure() const { return failure_; }

  // Input, applied when the program runs on (it is held while the caller works).
  void Key(KeyStroke key);
  void Keypad(int digit);
  void CtrlBreak();
  void MouseMove(int x, int y);
  void MouseButtons(uint8_t mask);
  // Input at a later machine time `atUs` (not before where the program is held): the
  // program gets it when its clock reaches that time, exactly as if the caller had
  // run it up to there and given the input then. A caller queues a stretch of script
  // this way and hands control over once, not once per key.
  void Schedule(uint64_t atUs, const InputEvent& event);
  // Ends the program from the host, as closing the desktop's window does: once it
  // runs on, the program quits as a confirmed quit does (HostQuit). Scheduled input
  // is dropped.
  void RequestHostQuit();
  // A flag (null: none) that, once set, holds the program at its next check-in (a
  // machine second at most), before the time a run asked for: a signal's way to
  // stop a long run. Set it while the program is held.
  void SetInterrupt(const std::atomic<bool>* flag);

  // The machine, for looking at it between runs (never while it runs).
  Machine& machine() { return *machine_; }
  uint64_t NowUs() const { return machine_->NowUs(); }
  // Colour number of the visual page at (x, y).
  uint8_t Pixel(int x, int y) const;
  // The visual page through the palette as RGB, 640 x 350.
  std::vector<uint32_t> Screen() const;
  // Writes the visual page as a 640 x 350 PNG; false (and a message in failure()) on error.
  bool Screenshot(const std::string& path);
  // The samples played so far (with captureAudio), 48 kHz mono.
  const std::vector<int16_t>& audio() const { return audio_; }

 private:
  uint64_t Sync(uint64_t nowUs) override;
  // Input comes only from the caller while the program is held in Sync.
  bool InputOnlyAtSyncs() const override { return fastWaits_; }
  void GameThread(const std::function<int(Machine&)>& program);
  bool WaitHeld(std::unique_lock<std::mutex>& lock);
  bool Interrupted() const { return interrupt_ && interrupt_->load(std::memory_order_relaxed); }
  // Renders what was played up to machine time `nowUs` into audio() (or drops it
  // without capture). Only while the game thread stands still.
  void CaptureAudio(uint64_t nowUs);

  std::unique_ptr<Machine> machine_;
  bool captureAudio_ = false;
  bool fastWaits_ = true;
  std::chrono::milliseconds watchdog_;
  std::vector<int16_t> audio_;

  mutable std::mutex mutex_;
  std::condition_variable cv_;
  uint64_t targetUs_ = 0;  // the game may run until this machine time
  std::deque<std::pair<uint64_t, InputEvent>> scheduled_;  // by machine time, in order
  const std::atomic<bool>* interrupt_ = nullptr;
  uint64_t heldAtUs_ = 0;           // where it is held
  bool held_ = false;               // blocked in Sync at targetUs_
  bool stop_ = false;               // the destructor asks it to unwind
  bool hostQuit_ = false;           // RequestHostQuit was called ...
  bool hostQuitDelivered_ = false;  // ... and HostQuit thrown (once only)
  bool finished_ = false;           // the game thread has ended
  // Grows at every Sync and while the DOS reads a long folder: the watchdog's sign of
  // life (counted without the lock on the listing's side).
  std::atomic<uint64_t> progress_{0};
  State state_ = State::Running;
  std::optional<int> exitCode_;
  std::string failure_;
  std::thread thread_;
};

}  // namespace krox
