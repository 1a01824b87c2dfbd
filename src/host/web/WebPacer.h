// SPDX-License-Identifier: GPL-2.0-or-later
// Real time in a browser page, where the game and the page share one thread: the
// game runs until the machine is ahead of the wall clock, then yields to the browser
// (emscripten_sleep, with Asyncify) so that the page can draw, take input and play
// sound. Input reaches the game only at those yields, so between two of them nothing
// can change what a poll sees: with no input to answer the game syncs once a picture,
// runs up to the picture's moment and sleeps until the wall clock gets there or the
// player's input wakes it. Input is answered in short steps, its picture shown at once.
#pragma once
#include <cstdint>
#include <functional>
#include <utility>

#include "host/sdl/InputAnswer.h"
#include "host/sdl/Pace.h"
#include "host/web/WebAudio.h"
#include "host/web/WebInput.h"
#include "host/web/WebScreen.h"
#include "platform/Machine.h"

namespace krox::web {

class WebPacer : public Pacer {
 public:
  // While a key or a button is answered (until a picture shows what it did) the
  // machine may run this far ahead of the wall clock before the game yields, so that
  // the answer comes at once, not when the wall clock has caught up.
  static constexpr int64_t kInputLeadUs = 50000;
  // A machine this far behind (a busy or hidden tab) drops the lost time.
  static constexpr int64_t kMaxLagUs = 100000;
  // A game that is behind still yields this often, so the page stays responsive.
  static constexpr double kMaxRunMs = 20;
  // Pictures are shown at most this often (30 a second): each costs the browser a
  // repaint of the whole scaled canvas, about as much as all the rest of the idle
  // menu loop, and the game's animations are short steps anyway.
  static constexpr double kFrameMs = 33;
  // A page without input for this long is idle (the menu loop waits, the stars
  // twinkle): it shows at most 5 pictures a second, and the game wakes only for them.
  // The player's first key, tap or mouse move wakes the game at once and ends it; the
  // machine then goes on from where it stands (it gains that lead, at most a fifth of
  // a second, once).
  static constexpr double kIdleAfterMs = 2000;
  static constexpr double kIdleFrameMs = 200;
  // Machine time between two looks at a halted machine (a paused or hidden page):
  // the page stays responsive, and a hidden page's timers are slowed anyway.
  static constexpr unsigned kHaltedSleepMs = 50;
  // Sound not played for this long (the browser keeps the audio stopped until the
  // first key or click) is dropped, so that it neither piles up nor plays late.
  static constexpr uint64_t kStaleAudioUs = 500000;

  WebPacer(Machine& machine, WebInput& input, WebScreen& screen);

  uint64_t Sync(uint64_t nowUs) override;
  // Input comes only from the page's handlers, which run while the game yields in a sync.
  bool InputOnlyAtSyncs() const override { return true; }
  // The machine is halted: the page is shown and takes input, the game sleeps; the
  // wall clock's moment of machine time moves along, so that the halt is no lag.
  bool WhileHalted(uint64_t nowUs) override;
  // The page's audio, resumed at a yield when a sound comes after a quiet time.
  void SetAudio(WebAudio* audio) { audio_ = audio; }
  // How far the sound may be rendered, for the audio callback (which runs while the
  // game yields): the machine time of the wall clock's moment, never beyond the last
  // sync. Machine time itself runs up to a picture ahead during the yield; the sound
  // follows the wall clock, so that it neither waits for the next sync nor jumps.
  uint64_t AudioNowUs() const;
  // The page is hidden (and may be closed): the machine's host save runs at once if
  // the game waits in a yield (a sync point, where the page's handlers run while the
  // game sleeps), else at the next sync. The save never yields, so nothing re-enters
  // the sleeping game.
  void PageHidden();
  // Lets the halted machine go on. The keys and clicks of the halt that still wait in
  // SDL's queue are taken first, while the machine still drops them: a G pressed on the
  // paused page must not start a game when it goes on.
  void EndHalt();
  // Runs after each host save of a hidden page (also one the program was not ready
  // for): the page keeps the run to resume then.
  void SetAfterSave(std::function<void()> afterSave) { afterSave_ = std::move(afterSave); }
  // A resumed run catching up: the machine runs at full speed, its waiting loops skip
  // ahead, nothing is shown, heard or taken in, and the page is not yielded to (the
  // catch-up of an hour of play takes well under a second). Off: live from here.
  void SetCatchingUp(bool on);
  static constexpr uint64_t kCatchUpSyncUs = 200'000;

 private:
  uint64_t AnswerStep(uint64_t nowUs);
  uint64_t FrameStep(uint64_t nowUs);
  // Sleeps until the wall clock reaches machine time `nowUs` or input is taken (true).
  bool SleepUntilDue(uint64_t nowUs);
  // Yields to the page, sleeping `sleepUs` at most (0: only lets the page run);
  // true when input was taken after it.
  bool Yield(uint64_t nowUs, int64_t sleepUs);
  bool TakeInput(uint64_t nowUs, double wallMs);
  void Show(double wallMs);
  void TellLineEditing();
  bool Idle(double wallMs) const { return wallMs - lastInputMs_ > kIdleAfterMs; }
  double FrameMs(double wallMs) const { return Idle(wallMs) ? kIdleFrameMs : kFrameMs; }
  void SaveNow();

  Machine& machine_;
  WebInput& input_;
  WebScreen& screen_;
  WebAudio* audio_ = nullptr;
  sdl::PaceClock pace_;
  double lastYieldMs_;
  double frameDueMs_;  // wall clock: when the next picture is due
  double lastShowMs_ = -1e9;
  double lastInputMs_ = 0;
  uint64_t machineNowUs_ = 0;
  sdl::InputAnswer answer_;      // the key or button being answered
  uint64_t lastGeneration_ = 0;  // video generation at the previous sync
  bool sleeping_ = false;        // the game waits in emscripten_sleep
  bool saveWanted_ = false;      // a host save is due at the next sync
  bool saving_ = false;          // a host save runs
  bool catchingUp_ = false;      // a resumed run catches up
  std::function<void()> afterSave_;
  bool lineEditing_ = false;  // as the page was last told
  int prompt_ = -1;           // Keyboard::Prompt, as the page was last told
};

}  // namespace krox::web
