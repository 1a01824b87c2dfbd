// SPDX-License-Identifier: GPL-2.0-or-later
// The emulated PC: its chips and devices, the machine clock that every polling
// service advances, and the inbox through which a host feeds keys and the mouse.
#pragma once
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Audio.h"
#include "platform/Dos.h"
#include "platform/Graphics.h"
#include "platform/Keyboard.h"
#include "platform/Language.h"
#include "platform/MouseDriver.h"
#include "platform/RunEvents.h"
#include "platform/ScanCodes.h"
#include "platform/SoundBlaster.h"
#include "platform/Speaker.h"
#include "platform/Video.h"

namespace krox {

// What the host tells the machine about the hardware it has.
struct MachineConfig {
  int adapter = Graphics::kVga;            // what detectgraph finds
  bool mouse = true;                       // a mouse driver is installed
  bool soundCard = true;                   // a Sound Blaster sits at 220h
  bool numLockOn = false;                  // the host's Num Lock when the program starts
  uint32_t clockStartSeconds = 12 * 3600;  // time of day at machine time 0
  // The start screen is left out (a host option for tests and impatient players;
  // the program then needs none of its picture files).
  bool skipIntro = false;
  // Something listens to the sound (a device, a capture, a test's probe). Without,
  // speaker changes and FM writes are not synthesised (see Audio::SetHeard).
  bool soundHeard = true;
  // The language of every text the program shows (a host option; German unless
  // the player asks for another).
  Language language = Language::German;
  // A level file for this run only (a DOS path, e.g. on a drive the host mounted
  // for it): start-up reads it instead of the one the configuration names, which
  // stays as it is. Empty: the configuration's.
  std::string levelFile = {};
  // The level the first game starts at instead of the configuration's; 0: that one.
  uint8_t startLevel = 0;
  // One game at once, then the program ends (exit code kOneGameCleared when every
  // level of the set from the start level on was cleared, else kOneGameOver):
  // the browser's level editor plays a level this way.
  bool oneGame = false;
};
inline constexpr int kOneGameCleared = 0, kOneGameOver = 3;

// The host's side of time, the one hook for all pacing (docs/architecture.md). The
// machine calls Sync on the game thread when its clock reaches the time that the
// previous Sync returned; the host may block there (headless lock-step, or sleeping
// while the machine is ahead of the wall clock) or throw MachineStopped.
class Pacer {
 public:
  virtual ~Pacer() = default;
  virtual uint64_t Sync(uint64_t nowUs) = 0;
  // Whether input reaches the machine only inside Sync (headless lock-step), so that
  // between two syncs nothing can change what a poll sees: waiting loops may then
  // skip ahead (Machine::QuietSteps). A host whose input may come at any moment says no.
  virtual bool InputOnlyAtSyncs() const { return false; }
  // Called at a sync again and again while the machine is halted (Machine::SetHalted):
  // the host waits there a little (taking input, showing the picture) and returns
  // true; machine time stands still meanwhile. A host that cannot wait returns false
  // and the machine runs on as if not halted.
  virtual bool WhileHalted(uint64_t /*nowUs*/) { return false; }
};

class Machine {
 public:
  explicit Machine(const MachineConfig& config = {});
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  const MachineConfig config;

  Video video;
  Graphics graphics{video};
  Keyboard keyboard;
  MouseDriver mouse;
  Audio audio;
  Speaker speaker{audio};
  SoundBlaster soundBlaster{audio};
  Dos dos;

  // Whether Ctrl-Break stops the program (the program turns it off at start-up), and
  // a Ctrl-Break that will stop it at the next keyboard call.
  bool breakChecking = true;
  bool breakPending = false;
  // The generator behind Random: seed 0 at power-on.
  uint32_t randomSeed = 0;
  // Machine time that waiting loops passed on their fast path (QuietSteps), for the
  // tests and benchmarks that look at how much of a run was skipped.
  uint64_t quietUs = 0;

  // --- the clock (game thread) ---
  uint64_t NowUs() const { return nowUs_; }
  // Advances machine time; calls the pacer at each sync point on the way. Every
  // poll of every busy loop comes here, so the common case (no sync point reached,
  // no input waiting) stays inline.
  void Advance(uint64_t us) {
    const uint64_t target = nowUs_ + us;
    pollsAtNow_ = us ? 0 : pollsAtNow_ + 1;
    if (target >= nextStopUs_) {
      AdvanceThroughSyncs(target);
      return;
    }
    nowUs_ = target;
    if (dueUs_ || inboxFilled_.load(std::memory_order_acquire)) DrainAt(pollsAtNow_);
  }
  void SetPacer(Pacer* pacer, uint64_t firstSyncUs = 0);
  // How many steps of `stepUs` (each made of polls) can pass from now on without
  // reaching a sync point or `untilUs` and without input waiting to be seen; 0
  // unless the pacer's input comes only at syncs.
  uint64_t QuietSteps(uint64_t stepUs, uint64_t untilUs = UINT64_MAX) const {
    if (!pacer_ || !pacer_->InputOnlyAtSyncs() || dueUs_ || breakPending ||
        inboxFilled_.load(std::memory_order_acquire) || stepUs == 0 || nextStopUs_ <= nowUs_)
      return 0;
    // A poll that reaches nextStopUs_ syncs or takes replayed input: every step must
    // end before it.
    const uint64_t end = std::min(nextStopUs_ - 1, untilUs);
    return end > nowUs_ ? (end - nowUs_) / stepUs : 0;
  }
  // The machine's halt (a Pause key, a hidden browser page): from the next sync on,
  // machine time stands still, so the game's timer, its animations and the sound
  // (rendered up to machine time) stop; the pacer waits and takes input meanwhile.
  // Any thread.
  void SetHalted(bool halted) { halted_.store(halted, std::memory_order_release); }
  bool Halted() const { return halted_.load(std::memory_order_acquire); }

  // --- input (any thread) ---
  // Hands a piece of input to the machine; false when it was dropped: a halted
  // machine takes no keys and no buttons (the key that ends a pause is the host's),
  // only the pointer's place, so that it stands where the mouse is when it goes on.
  bool Post(const InputEvent& event);
  // From now on no input of the host's reaches the machine (a replay shown: its
  // record is all the input there is, also once it is over).
  void CloseHostInput() { hostInputClosed_.store(true, std::memory_order_relaxed); }
  // Game thread: moves posted input into the keyboard buffer and the mouse driver
  // (through Apply, the one place where input reaches them), as a poll that
  // advances no time (FlushKeyboard's look).
  void DrainInput() { DrainAt(++pollsAtNow_); }
  // Whether posted input waits to be drained. Any thread.
  bool InputWaiting() const { return inboxFilled_.load(std::memory_order_acquire); }

  // --- console (game thread) ---
  void ConsoleLine(std::string_view line);
  std::function<void(std::string_view)> consoleSink;  // default: standard output
  const std::vector<std::string>& consoleLines() const { return consoleLines_; }
  // A line for the person who runs the program, outside the emulated PC (a save
  // that failed when nobody was left to see a dialog).
  void HostErrorLine(std::string_view line);
  std::function<void(std::string_view)> hostErrorSink;  // default: standard error
  const std::vector<std::string>& hostErrorLines() const { return hostErrorLines_; }

  // --- the host's save (game thread, at a sync) ---
  // Saves what a host quit would save (the top ten), without quitting; a failure is
  // told on the host's error line and the program goes on. The program sets it once
  // its start-up has read the top ten and clears it when it ends; empty before. A
  // browser page calls it when it is hidden, since it may be closed then.
  std::function<void()> hostSave;
  // The host's store got files that another copy of the program saved (a browser's
  // other tab): the program merges its score file at its next redraw of the top ten.
  void HostFilesChanged() { hostFilesChanged_ = true; }
  // Game thread: whether that happened since the last look (recorded; in playback,
  // the record's answer).
  bool TakeHostFilesChanged();
  // The host's save, recorded (hosts call this, never hostSave itself).
  void HostSave();

  // --- the run as data (game thread, or before the program starts) ---
  // Where every applied input and every host quit or save goes; null: not recorded.
  RunSink* runSink = nullptr;
  // What the game tells of its games (the replay's report, the resume's question).
  GameNotes gameNotes;
  // Plays `events` back from now on, each at its machine time, instead of the
  // host's input (which is dropped meanwhile); `onEnd` runs on the game thread right
  // after the last one (a resume goes live there).
  void StartPlayback(std::vector<RunEvent> events, std::function<void()> onEnd = {});
  bool PlayingBack() const { return playing_; }
  // Where playback first met a key or button in another state than recorded (the
  // index of the event), if it did.
  std::optional<size_t> playbackDiverged;
  // The program's side of a resume going live (it counts what the host's quit
  // saved as saved); set while the program runs.
  std::function<void()> resumedLive;

 private:
  void AdvanceThroughSyncs(uint64_t target);
  // Puts one piece of input into the keyboard buffer or the mouse driver: every input
  // the game can see passes here, at the machine time it takes effect.
  void Apply(const InputEvent& event);
  // Drains input at a poll of the current time, the `still`-th that advanced none.
  void DrainAt(uint32_t still);
  void PlayDue(uint32_t still);
  void Record(RunEvent::Type type, const InputEvent& input = {}) {
    if (runSink) runSink->Event({nowUs_, drainStill_, type, input, CheckByte()});
  }
  uint8_t CheckByte() const;
  void UpdateNextStop() {
    nextStopUs_ = std::min(nextSyncUs_, playing_ ? playback_[playNext_].us : UINT64_MAX);
  }
  // Mouse input, held back behind a release that came too soon after its press.
  void TakeMouse(const InputEvent& event);
  void HoldMouse(const InputEvent& event);
  // What waits for its machine time (the held mouse input, the end of the beep).
  void RunDue();
  void UpdateDue() { dueUs_ = std::min(heldUntilUs_ - 1, beepEndUs_ - 1) + 1; }
  // The BIOS's beep when a key finds the buffer full.
  void Beep();

  uint64_t nowUs_ = 0;
  uint64_t nextSyncUs_ = UINT64_MAX;
  // The first of the next sync point and the next replayed event.
  uint64_t nextStopUs_ = UINT64_MAX;
  // Polls since the last one that advanced time (see RunEvent::still), and the count
  // of the point where input is being drained.
  uint32_t pollsAtNow_ = 0;
  uint32_t drainStill_ = 0;
  Pacer* pacer_ = nullptr;
  // Game thread: the events being played back, the next one, what runs after the
  // last, and a change of the host's files the record tells of.
  bool playing_ = false;
  std::vector<RunEvent> playback_;
  size_t playNext_ = 0;
  std::function<void()> playbackEnd_;
  bool replayedFilesChanged_ = false;
  std::atomic<bool> halted_{false};
  std::atomic<bool> hostFilesChanged_{false};
  std::atomic<bool> hostInputClosed_{false};

  std::mutex inboxMutex_;
  std::vector<InputEvent> inbox_;
  std::atomic<bool> inboxFilled_{false};
  std::vector<InputEvent> taken_, due_;  // game thread: the inbox and the held input being applied
  // Game thread: mouse input held back behind a release that came too soon after its
  // press (keys do not wait: they go to the keyboard buffer as they come), the machine
  // time until which it waits (0: nothing held), the buttons after all of it and the
  // presses behind the first event (HoldMouse keeps that to one click).
  std::vector<InputEvent> held_;
  uint64_t heldUntilUs_ = 0;
  uint8_t heldButtons_ = 0;
  int heldPresses_ = 0;
  uint64_t lastPressUs_ = 0;
  // The machine time at which the beep of a full key buffer ends (0: silent), and the
  // earlier of that and heldUntilUs_ (0: nothing waits), which Advance checks.
  uint64_t beepEndUs_ = 0;
  uint64_t dueUs_ = 0;
  std::vector<std::string> consoleLines_;
  std::vector<std::string> hostErrorLines_;
};

}  // namespace krox
