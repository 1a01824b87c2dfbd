// SPDX-License-Identifier: GPL-2.0-or-later
// The PC speaker's pitch and its band-limited square wave.
#include "platform/Speaker.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace krox {

double Speaker::ToneFrequency(uint16_t hz) {
  if (hz == 0) return 0;
  uint32_t divisor = (kTimerClockHz / hz) & 0xFFFF;
  if (divisor == 0) divisor = 0x10000;
  return static_cast<double>(kTimerClockHz) / divisor;
}

namespace {
constexpr double kFadeStartHz = 16000, kTopHz = 20000;

// The fade of the top harmonics, 0.5 (1 + cos(pi u)) for u from 0 to 1, as a table
// read with linear interpolation (off by less than 4e-8), so that the thousands of
// tone changes of a sweep cost no cosines.
constexpr int kFadeSteps = 4096;
const std::array<double, kFadeSteps + 2>& FadeTable() {
  static const auto table = [] {
    std::array<double, kFadeSteps + 2> t{};
    for (int i = 0; i <= kFadeSteps; ++i)
      t[i] = 0.5 * (1 + std::cos(std::numbers::pi * i / kFadeSteps));
    t[kFadeSteps + 1] = t[kFadeSteps];
    return t;
  }();
  return table;
}

double Fade(double u) {
  const auto& table = FadeTable();
  const double at = std::clamp(u, 0.0, 1.0) * kFadeSteps;
  const int i = static_cast<int>(at);
  return table[i] + (table[i + 1] - table[i]) * (at - i);
}
}  // namespace

void SpeakerTone::SetFrequency(double hz) {
  const bool wasSilent = frequency_ <= 0;
  frequency_ = hz;
  gains_.clear();
  if (hz <= 0) return;
  step_ = hz / Audio::kSampleRate;
  // Out of silence the first sample lies half a sample after the rising edge.
  if (wasSilent) phase_ = step_ / 2;
  for (int k = 1; k * hz < kTopHz; k += 2) {
    const double f = k * hz;
    const double weight = f > kFadeStartHz ? Fade((f - kFadeStartHz) / (kTopHz - kFadeStartHz)) : 1;
    gains_.push_back(kAmplitude * 4 / std::numbers::pi / k * weight);
  }
}

void SpeakerTone::Render(float* out, size_t n) {
  if (gains_.empty()) return;
  for (size_t i = 0; i < n; ++i) {
    // sin(k x) for odd k by the recurrence sin((k+2)x) = 2 cos(2x) sin(kx) - sin((k-2)x).
    const double x = 2 * std::numbers::pi * phase_;
    const double s1 = std::sin(x);
    const double twoCos2x = 2 * (1 - 2 * s1 * s1);
    double previous = -s1, current = s1;
    double sum = gains_[0] * s1;
    for (size_t h = 1; h < gains_.size(); ++h) {
      const double next = twoCos2x * current - previous;
      previous = current;
      current = next;
      sum += gains_[h] * next;
    }
    out[i] += static_cast<float>(sum);
    phase_ += step_;
    if (phase_ >= 1) phase_ -= 1;
  }
}

}  // namespace krox
