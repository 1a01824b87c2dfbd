// SPDX-License-Identifier: GPL-2.0-or-later
// The desktop's pacer and input: a key cuts the game thread's sleep short, and the
// first frame that shows what the key did goes to the presenter at once, whether the
// presenter asked for a frame or not. No window is needed.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <vector>

#include "host/desktop/DesktopPacer.h"

namespace krox::desktop {
namespace {

InputEvent KeyA() {
  InputEvent e;
  e.kind = InputEvent::Kind::Key;
  e.key = CharKey('a');
  return e;
}

TEST(DesktopPacer, InputCutsTheSleepShort) {
  Machine machine;
  DesktopPacer pacer(machine, true, nullptr);
  // Ten seconds ahead of the wall clock: the game thread would sleep that long.
  auto sync = std::async(std::launch::async, [&] { return pacer.Sync(10'000'000); });
  machine.Post(KeyA());
  pacer.InputArrived(KeyA());
  ASSERT_EQ(sync.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  EXPECT_EQ(sync.get(), 10'000'000 + DesktopPacer::kSyncUs);
}

TEST(DesktopPacer, TheFrameThatShowsAKeyGoesOutAtOnce) {
  Machine machine;
  int frames = 0;
  DesktopPacer pacer(machine, true, [&] { ++frames; });
  std::unique_ptr<Frame> frame = std::make_unique<Frame>();
  pacer.Sync(0);  // the first frame, which the presenter asked for
  ASSERT_TRUE(pacer.TakeFrame(frame));
  EXPECT_EQ(frame->keyArrived, std::chrono::steady_clock::time_point{});
  // The presenter asks for no frame now: only an answer to the key comes.
  const auto before = std::chrono::steady_clock::now();
  machine.Post(KeyA());
  pacer.InputArrived(KeyA());
  pacer.Sync(1000);  // the key still waits in the inbox
  machine.DrainInput();
  pacer.Sync(2000);  // in the keyboard buffer, not read yet
  EXPECT_FALSE(pacer.AnswerWaiting());
  machine.keyboard.Pop();
  pacer.Sync(3000);  // read, but nothing drawn yet
  EXPECT_FALSE(pacer.AnswerWaiting());
  EXPECT_EQ(frames, 1);
  machine.video.SetPixel(0, 10, 10, 15);
  pacer.Sync(4000);
  EXPECT_EQ(frames, 2);
  EXPECT_TRUE(pacer.AnswerWaiting());
  ASSERT_TRUE(pacer.TakeFrame(frame));
  EXPECT_FALSE(pacer.AnswerWaiting());
  EXPECT_GE(frame->keyArrived, before);
  EXPECT_GE(frame->published, frame->keyArrived);
  EXPECT_EQ(frame->planes[0][10 * Video::kBytesPerLine + 1] & 0x20, 0x20);  // the pixel drawn
  // Answered: later pictures wait for the presenter again.
  machine.video.SetPixel(0, 11, 10, 15);
  pacer.Sync(5000);
  EXPECT_FALSE(pacer.TakeFrame(frame));
}

// Frames shown on the game thread and frames the presenter takes come in their
// order: none is shown there while the presenter has one it has not shown yet, and
// one shown there holds the whole page.
TEST(DesktopPacer, FramesShownOnTheGameThreadKeepTheirTurn) {
  Machine machine;
  int handedOver = 0, shownHere = 0;
  bool canShow = true;
  std::vector<uint8_t> lastShown;  // plane 0's first line of the last frame shown here
  DesktopPacer pacer(machine, true, [&] { ++handedOver; });
  pacer.ShowFramesHere(
      [&](Frame& f) {
        if (!canShow) return false;
        ++shownHere;
        lastShown.assign(f.planes[0].begin(), f.planes[0].begin() + Video::kBytesPerLine);
        return true;
      },
      0);
  std::unique_ptr<Frame> frame = std::make_unique<Frame>();
  uint64_t now = 0;
  auto drawAndSync = [&](int x) {
    machine.video.SetPixel(0, x, 0, 15);
    pacer.Sync(now += 1000);
  };
  drawAndSync(0);
  EXPECT_EQ(shownHere, 1);
  EXPECT_EQ(handedOver, 0);
  EXPECT_FALSE(pacer.TakeFrame(frame)) << "shown here, nothing waits for the presenter";

  canShow = false;  // say, the window's surface is being replaced
  drawAndSync(8);
  EXPECT_EQ(handedOver, 1);
  ASSERT_TRUE(pacer.TakeFrame(frame));
  // While the presenter holds that frame, a key's answer comes: it goes to the
  // presenter too, after the one it holds.
  canShow = true;
  machine.Post(KeyA());
  pacer.InputArrived(KeyA());
  pacer.Sync(now += 1000);
  machine.DrainInput();
  machine.keyboard.Pop();
  drawAndSync(16);
  EXPECT_EQ(shownHere, 1);
  EXPECT_EQ(handedOver, 2);
  ASSERT_TRUE(pacer.TakeFrame(frame));
  EXPECT_EQ(frame->planes[0][2], 0x80) << "the presenter's frame holds every pixel drawn";
  pacer.WantFrame(0);  // shown: frames are shown here again
  drawAndSync(32);
  EXPECT_EQ(shownHere, 2);
  ASSERT_EQ(lastShown.size(), size_t{Video::kBytesPerLine});
  EXPECT_EQ(lastShown[0] & 0x80, 0x80);
  EXPECT_EQ(lastShown[1] & 0x80, 0x80);
  EXPECT_EQ(lastShown[2] & 0x80, 0x80);
  EXPECT_EQ(lastShown[4] & 0x80, 0x80) << "the frame shown here holds every pixel drawn";
}

}  // namespace
}  // namespace krox::desktop
