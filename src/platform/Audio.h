// SPDX-License-Identifier: GPL-2.0-or-later
// The audio side of the machine: every speaker change and FM chip write, stamped
// with machine time, and the renderer that turns them into 48 kHz samples.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace krox {

class OplChip;
class SpeakerTone;

// One producer (the game thread) posts changes; one consumer (the host's audio
// thread, or the headless runner) renders. The emulators are touched only by the
// consumer; the producer only appends to a queue under a mutex that the consumer
// holds just long enough to swap the queue out.
class Audio {
 public:
  static constexpr int kSampleRate = 48000;

  Audio();
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  // Whether anything renders what is played (a sound device, a WAV capture, a test
  // that listens). Unheard, the changes below are dropped where they arise and the
  // emulators never run: a headless game without --audio costs no synthesis. Set
  // before the program runs (or by a host whose device went away); the machine
  // starts heard.
  void SetHeard(bool heard) { heard_.store(heard, std::memory_order_relaxed); }
  bool heard() const { return heard_.load(std::memory_order_relaxed); }
  // Any thread: `wake` is called once, on the game thread, when the next change is
  // posted (for a host that closed its device while all was silent).
  void WakeAtNextChange(std::function<void()> wake);

  // Game thread: a change of the speaker (the hz given to Sound, 0 for silence).
  void SpeakerChanged(uint16_t hz, uint64_t nowUs) {
    if (heard()) Post({SampleAt(nowUs), hz, 0, true});
  }
  // Game thread: a write of `value` to FM chip register `reg`.
  void OplWrite(uint8_t reg, uint8_t value, uint64_t nowUs) {
    if (heard()) Post({SampleAt(nowUs), value, reg, false});
  }

  // Consumer: renders the next `frames` samples (mono). The audio clock starts at
  // machine time 0 and advances 1/48000 s per sample; a change stamped t takes
  // effect at sample SampleAt(t), or at once if that sample was rendered already.
  void Render(int16_t* out, size_t frames);
  // Consumer: jumps the audio clock forward to machine time `us` without output
  // (to keep a real-time host's latency bounded). Changes on the way are applied;
  // the chips do not run through the skipped time.
  void SkipTo(uint64_t us);
  // Machine time of the next sample to render. Any thread.
  uint64_t RenderedUs() const;
  // Consumer: no change waits to take effect (none posted, none queued for later).
  bool NothingWaiting();

  // The sample at which machine time `us` falls.
  static constexpr uint64_t SampleAt(uint64_t us) { return us * 6 / 125; }

 private:
  struct Event {
    uint64_t sample;
    uint16_t value;  // speaker: hz; OPL: the value
    uint8_t reg;     // OPL register
    bool speaker;
  };
  void Post(const Event& event);
  void TakeInbox();
  void Apply(const Event& event);
  void Synthesize(int16_t* out, size_t n);
  OplChip& Opl();

  std::atomic<bool> heard_{true};
  std::mutex inboxMutex_;
  std::vector<Event> inbox_;    // producer side, guarded by inboxMutex_
  std::function<void()> wake_;  // guarded by inboxMutex_

  // Consumer side.
  std::vector<Event> taken_;
  std::deque<Event> pending_;
  std::unique_ptr<OplChip> opl_;
  std::unique_ptr<SpeakerTone> tone_;
  std::vector<int16_t> fmBuffer_;
  std::vector<float> mixBuffer_;
  std::atomic<uint64_t> renderedSamples_{0};
};

}  // namespace krox
