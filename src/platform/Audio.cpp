// SPDX-License-Identifier: GPL-2.0-or-later
// The audio side: the time-stamped queue and the renderer that applies each
// change at its own sample and mixes the FM chip with the speaker.
#include "platform/Audio.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/OplChip.h"
#include "platform/Speaker.h"

namespace krox {

namespace {
constexpr size_t kBlock = 512;  // samples synthesised at a time
}

Audio::Audio() : tone_(std::make_unique<SpeakerTone>()), fmBuffer_(kBlock), mixBuffer_(kBlock) {}

Audio::~Audio() = default;

void Audio::Post(const Event& event) {
  std::lock_guard lock(inboxMutex_);
  inbox_.push_back(event);
  // The exchange empties wake_ before the call, so the callback runs for one change and then has
  // to be set again. It runs with inboxMutex_ held, so it must not call Post or WakeAtNextChange
  // itself.
  if (wake_) std::exchange(wake_, nullptr)();
}

void Audio::WakeAtNextChange(std::function<void()> wake) {
  std::lock_guard lock(inboxMutex_);
  wake_ = std::move(wake);
}

bool Audio::NothingWaiting() {
  TakeInbox();
  return pending_.empty();
}

void Audio::TakeInbox() {
  {
    std::lock_guard lock(inboxMutex_);
    // taken_ is empty here, so the inbox gets an empty vector back and the producer waits no
    // longer than a swap.
    taken_.swap(inbox_);
  }
  pending_.insert(pending_.end(), taken_.begin(), taken_.end());
  taken_.clear();
}

void Audio::Apply(const Event& event) {
  if (event.speaker) {
    tone_->SetFrequency(Speaker::ToneFrequency(event.value));
  } else {
    Opl().Write(event.reg, static_cast<uint8_t>(event.value));
  }
}

// The emulator is made when it is first needed: a machine that nobody listens to
// never builds it.
OplChip& Audio::Opl() {
  if (!opl_) opl_ = std::make_unique<OplChip>();
  return *opl_;
}

void Audio::Render(int16_t* out, size_t frames) {
  TakeInbox();
  uint64_t position = renderedSamples_.load(std::memory_order_relaxed);
  const uint64_t end = position + frames;
  while (position < end) {
    // Changes stamped at or before position take effect now, late ones included. With position 0,
    // 100 frames and a change at sample 48, the first pass renders 48 samples; the second applies
    // the change and renders 52.
    while (!pending_.empty() && pending_.front().sample <= position) {
      Apply(pending_.front());
      pending_.pop_front();
    }
    uint64_t stop = end;
    if (!pending_.empty()) stop = std::min(stop, pending_.front().sample);
    const size_t count = static_cast<size_t>(stop - position);
    Synthesize(out, count);
    out += count;
    position = stop;
  }
  renderedSamples_.store(end, std::memory_order_release);
}

void Audio::Synthesize(int16_t* out, size_t n) {
  while (n > 0) {
    const size_t count = std::min(n, kBlock);
    Opl().Render(fmBuffer_.data(), count);
    std::fill_n(mixBuffer_.begin(), count, 0.0f);
    tone_->Render(mixBuffer_.data(), count);
    for (size_t i = 0; i < count; ++i) {
      const float mixed = fmBuffer_[i] + mixBuffer_[i];
      // The clamp keeps a loud sum from wrapping around in 16 bits.
      out[i] = static_cast<int16_t>(std::clamp(std::lround(mixed), -32768L, 32767L));
    }
    out += count;
    n -= count;
  }
}

void Audio::SkipTo(uint64_t us) {
  TakeInbox();
  const uint64_t target = SampleAt(us);
  if (target <= renderedSamples_.load(std::memory_order_relaxed)) return;
  // A change stamped exactly at target stays queued; the next Render applies it before its first
  // sample.
  while (!pending_.empty() && pending_.front().sample < target) {
    Apply(pending_.front());
    pending_.pop_front();
  }
  renderedSamples_.store(target, std::memory_order_release);
}

uint64_t Audio::RenderedUs() const {
  const uint64_t samples = renderedSamples_.load(std::memory_order_acquire);
  // Rounds up, so that SampleAt leads back to the same sample: sample 1 gives 130 / 6 = 21 us, and
  // 21 * 6 / 125 is 1, where 20 would fall in sample 0.
  return (samples * 125 + 5) / 6;
}

}  // namespace krox
