// SPDX-License-Identifier: GPL-2.0-or-later
// The frame hand-off between the game thread and the presenter: its states, which
// frames the game thread may show itself, and that frames reach the window in the
// order they were made. No window is needed.
#include "host/desktop/FrameHandOff.h"

#include <gtest/gtest.h>

#include <future>

#include "host/desktop/DesktopPacer.h"
#include "platform/ProgramExit.h"

namespace krox::desktop {
namespace {

using State = FrameHandOff::State;
using Clock = std::chrono::steady_clock;

// The game thread's side of one frame: fills it with `mark`, shows it itself when
// the hand-off lets it and `showHere`, else publishes it. Returns whether it was
// shown here; `woken` tells whether the presenter was to be woken.
bool MakeFrame(FrameHandOff& handOff, uint8_t mark, bool showHere, bool answer, bool& woken,
               bool* untakenSeen = nullptr) {
  woken = false;
  const bool mayShowHere = handOff.Fill([&](Frame& frame, bool untaken) {
    frame.planes[0][0] = mark;
    frame.keyArrived = answer ? Clock::now() : Clock::time_point{};
    if (untakenSeen) *untakenSeen = untaken;
  });
  if (mayShowHere && showHere) return true;
  woken = handOff.Publish(answer);
  return false;
}

TEST(FrameHandOff, EachStepMovesToItsState) {
  // One row a step, from the state the row before left: the step, whether the game
  // thread could show its frame (or the presenter got one), the state after it,
  // whether the game thread wants a frame then.
  enum class Step { Make, MakeRefused, Answer, Take, TakeNone, Shown };
  struct Case {
    Step step;
    bool result;
    State after;
    bool wanted;
  };
  const Case cases[] = {
      {Step::Make, true, State::Wanted, true},          // shown here
      {Step::MakeRefused, false, State::Ready, false},  // the surface is being replaced
      {Step::Answer, false, State::Ready, false},       // over the one not taken
      {Step::Take, true, State::Showing, false},
      {Step::Answer, false, State::ReadyBehind, false},  // behind the one held
      {Step::Shown, false, State::ReadyWanted, true},
      {Step::Make, false, State::Ready, false},        // over the waiting one, not here
      {Step::Shown, false, State::ReadyWanted, true},  // the presenter's first ask
      {Step::Take, true, State::ShowingWanted, true},
      {Step::Make, false, State::ReadyBehind, false},  // not here: one is held
      {Step::Take, true, State::Showing, false},
      {Step::TakeNone, false, State::Showing, false},
      {Step::Shown, false, State::Wanted, true},
      {Step::TakeNone, false, State::Wanted, true},
      {Step::Shown, false, State::Wanted, true},  // a repaint asks again: no change
  };
  FrameHandOff handOff;
  auto frame = std::make_unique<Frame>();
  bool woken = false;
  int row = 0;
  for (const Case& c : cases) {
    bool result = false;
    switch (c.step) {
      case Step::Make: result = MakeFrame(handOff, 1, true, false, woken); break;
      case Step::MakeRefused: result = MakeFrame(handOff, 1, false, false, woken); break;
      case Step::Answer: result = MakeFrame(handOff, 1, true, true, woken); break;
      case Step::Take:
      case Step::TakeNone: result = handOff.Take(frame); break;
      case Step::Shown: handOff.Shown(); break;
    }
    EXPECT_EQ(result, c.result) << "row " << row;
    EXPECT_EQ(handOff.state(), c.after) << "row " << row;
    EXPECT_EQ(handOff.Wanted(), c.wanted) << "row " << row;
    ++row;
  }
}

TEST(FrameHandOff, ThePresenterIsWokenWhenItAskedOrForAnAnswer) {
  FrameHandOff handOff;
  auto frame = std::make_unique<Frame>();
  bool woken = false;
  MakeFrame(handOff, 1, false, false, woken);
  EXPECT_TRUE(woken) << "a presenter that never took one waits for the first";
  EXPECT_FALSE(handOff.AnswerWaiting());
  ASSERT_TRUE(handOff.Take(frame));
  handOff.Shown();
  MakeFrame(handOff, 2, false, false, woken);
  EXPECT_FALSE(woken) << "it looks at its refresh by itself";
  bool untaken = false;
  MakeFrame(handOff, 3, false, true, woken, &untaken);
  EXPECT_TRUE(woken) << "an answer to a key goes at once";
  EXPECT_TRUE(untaken) << "it is filled over the frame not taken";
  EXPECT_TRUE(handOff.AnswerWaiting());
  ASSERT_TRUE(handOff.TakeOrCall(frame));
  EXPECT_EQ(frame->planes[0][0], 3);
  EXPECT_FALSE(handOff.AnswerWaiting());
  EXPECT_GE(frame->taken, frame->keyArrived);
  handOff.Shown();
  // Found none: the next frame wakes it, once.
  EXPECT_FALSE(handOff.TakeOrCall(frame));
  MakeFrame(handOff, 4, false, false, woken);
  EXPECT_TRUE(woken);
  ASSERT_TRUE(handOff.Take(frame));
  handOff.Shown();
  MakeFrame(handOff, 5, false, false, woken);
  EXPECT_FALSE(woken);
}

// The window shows frames in the order they were made, whether the game thread or
// the presenter shows them: none is shown here while the presenter holds one it has
// not shown, and a frame taken is the newest made.
TEST(FrameHandOff, FramesReachTheWindowInTheirOrder) {
  FrameHandOff handOff;
  auto frame = std::make_unique<Frame>();
  std::vector<uint8_t> window;  // the marks in the order they were shown
  bool woken = false;
  uint8_t mark = 0;
  bool held = false;  // the presenter took a frame and has not shown it yet
  // A fixed pattern of what each side does, long enough to pass every state.
  for (int i = 0; i < 60; ++i) {
    const bool canShowHere = i % 7 != 3;
    const bool answer = i % 5 == 2;
    if (MakeFrame(handOff, ++mark, canShowHere, answer, woken)) window.push_back(mark);
    if (i % 3 == 0 && !held && handOff.Take(frame)) {
      EXPECT_EQ(frame->planes[0][0], mark) << "the presenter gets the newest frame";
      held = i % 2 != 0;  // shown at once, or at a later turn
      if (!held) {
        window.push_back(frame->planes[0][0]);
        handOff.Shown();
      }
    } else if (i % 3 == 1) {
      if (held) window.push_back(frame->planes[0][0]);
      held = false;
      handOff.Shown();
    }
  }
  ASSERT_GT(window.size(), 10u);
  for (size_t i = 1; i < window.size(); ++i)
    EXPECT_LT(window[i - 1], window[i]) << "frame " << i << " shown out of turn";
}

// A quit leaves the hand-off alone: the program's own quit processing goes on, and
// its last pictures still reach the presenter.
TEST(FrameHandOff, FramesGoOnAfterAQuit) {
  Machine machine;
  int woken = 0;
  DesktopPacer pacer(machine, true, [&] { ++woken; });
  auto frame = std::make_unique<Frame>();
  pacer.Sync(0);
  ASSERT_TRUE(pacer.TakeFrame(frame));
  pacer.WantFrame(0);
  pacer.RequestQuit();
  machine.video.SetPixel(0, 0, 0, 15);
  EXPECT_THROW(pacer.Sync(1000), HostQuit);
  pacer.Sync(2000);
  ASSERT_TRUE(pacer.TakeFrameOrCall(frame));
  EXPECT_EQ(frame->planes[0][0] & 0x80, 0x80);
}

}  // namespace
}  // namespace krox::desktop
