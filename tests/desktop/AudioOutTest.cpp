// SPDX-License-Identifier: GPL-2.0-or-later
// The sound device closes after a stretch of silence, so that its thread stops
// waking for every buffer, and opens again at the machine's next sound, which is
// then heard. SDL's disk driver stands in for a sound card.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "host/sdl/AudioOut.h"

namespace krox::sdl {
namespace {

class AudioOutTest : public ::testing::Test {
 protected:
  using Clock = std::chrono::steady_clock;
  AudioOutTest() {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
  }
  ~AudioOutTest() override { std::remove(file_.c_str()); }

  // Machine time runs with the wall clock.
  uint64_t NowUs() const {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start_).count());
  }
  // What the host thread does: sleeps until woken (at most `limit`), then tends.
  bool WaitForWake(AudioOut& out, std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    const bool woken = wake_.wait_for(lock, limit, [this] { return woken_; });
    woken_ = false;
    lock.unlock();
    out.Tend();
    return woken;
  }
  void Wake() {
    std::lock_guard lock(mutex_);
    woken_ = true;
    wake_.notify_all();
  }
  // The samples the device played since it was last opened (the driver starts
  // its file afresh at every opening).
  std::vector<int16_t> Played() const {
    std::ifstream in(file_, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
  }

  const std::string file_ = ::testing::TempDir() + "krox-audio-out.raw";
  const Clock::time_point start_ = Clock::now();
  std::mutex mutex_;
  std::condition_variable wake_;
  bool woken_ = false;
  Audio audio_;
};

TEST_F(AudioOutTest, ClosesWhenSilentAndOpensForTheNextSound) {
  {
    AudioOut out(
        audio_, [this] { return NowUs(); }, [this] { Wake(); }, AudioOut::kDesktop, 100000);
    if (!out.Start()) GTEST_SKIP() << "no SDL disk audio: " << SDL_GetError();
    EXPECT_TRUE(out.open());
    // Silence from the start: closed once 100 ms of it were played.
    ASSERT_TRUE(WaitForWake(out, std::chrono::seconds(5))) << "no wake after the silence";
    EXPECT_FALSE(out.open());
    EXPECT_FALSE(WaitForWake(out, std::chrono::milliseconds(300))) << "closed, nothing wakes";
    EXPECT_FALSE(out.open());

    // A tone: the device opens again and plays it.
    audio_.SpeakerChanged(440, NowUs());
    ASSERT_TRUE(WaitForWake(out, std::chrono::seconds(1))) << "the sound woke nothing";
    ASSERT_TRUE(out.open());
    SDL_Delay(200);
    const std::vector<int16_t> played = Played();
    EXPECT_TRUE(std::any_of(played.begin(), played.end(), [](int16_t s) { return s != 0; }))
        << played.size() << " samples played after the opening, all silent";
    // The tone goes on: no silence, so the device stays.
    EXPECT_FALSE(WaitForWake(out, std::chrono::milliseconds(300)));
    EXPECT_TRUE(out.open());
  }
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace
}  // namespace krox::sdl
