// SPDX-License-Identifier: GPL-2.0-or-later
// Test helpers for the sound tests: rendering the machine's audio up to a time,
// and measuring pitch (autocorrelation), level and spectrum.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "platform/Machine.h"

namespace krox::test {

// Renders the machine's audio from where it stands up to machine time `us`.
inline std::vector<int16_t> RenderUntil(Machine& machine, uint64_t us) {
  const uint64_t from = Audio::SampleAt(machine.audio.RenderedUs());
  const uint64_t to = Audio::SampleAt(us);
  std::vector<int16_t> out(to > from ? to - from : 0);
  machine.audio.Render(out.data(), out.size());
  return out;
}

// The level of what is heard, without the DC that a silent chip gives (a keyed-off
// OPL operator outputs -1, not 0).
inline double Rms(const std::vector<int16_t>& s, size_t from, size_t count) {
  double sum = 0, squares = 0;
  for (size_t i = from; i < from + count; ++i) {
    sum += s[i];
    squares += double(s[i]) * s[i];
  }
  const double mean = sum / count;
  return std::sqrt(std::max(0.0, squares / count - mean * mean));
}

// The period of s[from, from + count) by normalised autocorrelation: the first lag
// whose peak comes within 5 % of the best (so a missing fundamental is still found
// and no subharmonic wins), refined by a parabola. Returns the frequency in Hz.
inline double Pitch(const std::vector<int16_t>& s, size_t from, size_t count, double lowHz = 60,
                    double highHz = 2000) {
  const int minLag = int(Audio::kSampleRate / highHz), maxLag = int(Audio::kSampleRate / lowHz);
  std::vector<double> r(maxLag + 2, 0);
  for (int lag = minLag - 1; lag <= maxLag + 1; ++lag) {
    double xy = 0, xx = 0, yy = 0;
    for (size_t i = from; i < from + count; ++i) {
      const double x = s[i], y = s[i + lag];
      xy += x * y;
      xx += x * x;
      yy += y * y;
    }
    r[lag] = xy / std::sqrt(xx * yy + 1e-9);
  }
  const double best = *std::max_element(r.begin() + minLag, r.begin() + maxLag + 1);
  int lag = minLag;
  for (int l = minLag; l <= maxLag; ++l) {
    if (r[l] >= 0.95 * best && r[l] >= r[l - 1] && r[l] >= r[l + 1]) {
      lag = l;
      break;
    }
  }
  const double a = r[lag - 1], b = r[lag], c = r[lag + 1];
  const double shift = 0.5 * (a - c) / (a - 2 * b + c);
  return Audio::kSampleRate / (lag + shift);
}

// Amplitude of the component at `hz` in s[from, from + count), Blackman-Harris
// windowed (side lobes below -92 dB), scaled so that a sine of amplitude A gives A.
inline double Amplitude(const std::vector<int16_t>& s, size_t from, size_t count, double hz) {
  double re = 0, im = 0, windowSum = 0;
  for (size_t i = 0; i < count; ++i) {
    const double t = 2 * std::numbers::pi * i / (count - 1);
    const double w =
        0.35875 - 0.48829 * std::cos(t) + 0.14128 * std::cos(2 * t) - 0.01168 * std::cos(3 * t);
    const double phase = 2 * std::numbers::pi * hz * i / Audio::kSampleRate;
    re += w * s[from + i] * std::cos(phase);
    im += w * s[from + i] * std::sin(phase);
    windowSum += w;
  }
  return 2 * std::hypot(re, im) / windowSum;
}

}  // namespace krox::test
