// SPDX-License-Identifier: GPL-2.0-or-later
// The scaling tables of the two axes and the scaling of one output rectangle.
#include "host/page/PageScaler.h"

#include <algorithm>
#include <cstring>

namespace krox::page {

namespace {

// The most a whole factor may grow to (an output one pixel larger than the source
// needs a factor of the output's size).
constexpr int kMaxFactor = 8192;

// a and b mixed, `w` / 256 of b; alpha opaque.
inline uint32_t Blend(uint32_t a, uint32_t b, uint32_t w) {
  const uint32_t v = 256 - w;
  const uint32_t rb = (((a & 0xFF00FF) * v + (b & 0xFF00FF) * w) >> 8) & 0xFF00FF;
  const uint32_t g = (((a & 0x00FF00) * v + (b & 0x00FF00) * w) >> 8) & 0x00FF00;
  return 0xFF000000 | rb | g;
}

struct Sample {
  int first, second, weight;
};

// Output pixel `out` of `outputs`, sampled linearly from the source enlarged `k` times.
Sample SharpSample(int out, int source, int outputs, int k) {
  // The output pixel's centre in enlarged pixels is p = (out + 1/2) * source * k / outputs;
  // it lies between the centres of enlarged pixels i and i + 1, i = floor(p - 1/2).
  const int64_t enlarged = int64_t{source} * k;
  const int64_t num = (2 * int64_t{out} + 1) * enlarged - outputs;  // (p - 1/2) * 2 * outputs
  const int64_t den = 2 * int64_t{outputs};
  int64_t i = std::max<int64_t>(num, 0) / den;
  int64_t weight = ((std::max<int64_t>(num, 0) - i * den) * 256 + den / 2) / den;
  if (weight == 256) {
    ++i;
    weight = 0;
  }
  const int64_t next = std::min(i + 1, enlarged - 1);
  const int a = static_cast<int>(std::min(i, enlarged - 1) / k), b = static_cast<int>(next / k);
  if (a == b) weight = 0;
  return {a, b, static_cast<int>(weight)};
}

// Whether every source pixel has an unblended output pixel with factor k.
bool EveryPixelKept(int source, int outputs, int k) {
  std::vector<bool> kept(source, false);
  for (int out = 0; out < outputs; ++out) {
    const Sample s = SharpSample(out, source, outputs, k);
    if (s.weight == 0) kept[s.first] = true;
  }
  return std::all_of(kept.begin(), kept.end(), [](bool b) { return b; });
}

}  // namespace

ScaleAxis::ScaleAxis(int sourceSize, int outputSize, ScaleMode mode) {
  sourceSize = std::max(sourceSize, 1);
  outputSize = std::max(outputSize, 1);
  sourceSize_ = sourceSize;
  if (mode == ScaleMode::Sharp) {
    factor_ = std::max(1, (outputSize + sourceSize - 1) / sourceSize);
    if (outputSize > sourceSize) {
      // A source pixel keeps an unblended output pixel about once
      // k * (1 - sourceSize / outputSize) >= 1: the search starts just below that.
      int k = std::max(factor_, outputSize / (outputSize - sourceSize) - 1);
      while (k < kMaxFactor && !EveryPixelKept(sourceSize, outputSize, k)) ++k;
      factor_ = k;
    }
  }
  first_.resize(outputSize);
  second_.resize(outputSize);
  weight_.resize(outputSize);
  for (int out = 0; out < outputSize; ++out) {
    Sample s{};
    if (mode == ScaleMode::Sharp) {
      s = SharpSample(out, sourceSize, outputSize, factor_);
    } else {
      const int nearest =
          static_cast<int>((2 * int64_t{out} + 1) * sourceSize / (2 * int64_t{outputSize}));
      s = {nearest, nearest, 0};
    }
    first_[out] = s.first;
    second_[out] = s.second;
    weight_[out] = static_cast<uint16_t>(s.weight);
  }
  // The output pixels touching source pixel s: from the first whose last source pixel
  // reaches s to the last whose first source pixel is still at most s.
  outBegin_.resize(sourceSize);
  outEnd_.resize(sourceSize);
  for (int s = 0, out = 0; s < sourceSize; ++s) {
    while (out < outputSize && (weight_[out] ? second_[out] : first_[out]) < s) ++out;
    outBegin_[s] = out;
  }
  for (int s = sourceSize - 1, out = outputSize - 1; s >= 0; --s) {
    while (out >= 0 && first_[out] > s) --out;
    outEnd_[s] = out + 1;
  }
}

void PageScaler::Configure(int sourceWidth, int sourceHeight, int outputWidth, int outputHeight,
                           ScaleMode mode) {
  x_ = ScaleAxis(sourceWidth, outputWidth, mode);
  y_ = ScaleAxis(sourceHeight, outputHeight, mode);
  rowA_.assign(x_.outputSize(), 0);
  rowB_.assign(x_.outputSize(), 0);
}

Span PageScaler::OutputOf(const Span& source) const {
  if (source.empty()) return {};
  return {x_.OutputBegin(source.x0), y_.OutputBegin(source.y0), x_.OutputEnd(source.x1),
          y_.OutputEnd(source.y1)};
}

void PageScaler::Scale(const uint32_t* src, const Span& out, uint8_t* dst, int dstPitch) {
  const int width = x_.sourceSize();
  const auto scaleRow = [&](int sourceRow, std::vector<uint32_t>& row) {
    const uint32_t* in = src + static_cast<size_t>(sourceRow) * width;
    for (int x = out.x0; x < out.x1; ++x) {
      const uint32_t a = in[x_.first(x)];
      const int w = x_.weight(x);
      row[x] = w == 0 ? a : Blend(a, in[x_.second(x)], w);
    }
  };
  int rowAOf = -1, rowBOf = -1;  // the source rows now in rowA_ and rowB_
  for (int y = out.y0; y < out.y1; ++y) {
    const int a = y_.first(y), b = y_.second(y), w = y_.weight(y);
    if (rowAOf != a) {
      if (rowBOf == a) {
        rowA_.swap(rowB_);
        std::swap(rowAOf, rowBOf);
      } else {
        scaleRow(a, rowA_);
        rowAOf = a;
      }
    }
    auto* line = reinterpret_cast<uint32_t*>(dst + static_cast<size_t>(y) * dstPitch);
    if (w == 0) {
      std::memcpy(line + out.x0, rowA_.data() + out.x0, sizeof(uint32_t) * (out.x1 - out.x0));
      continue;
    }
    if (rowBOf != b) {
      scaleRow(b, rowB_);
      rowBOf = b;
    }
    for (int x = out.x0; x < out.x1; ++x) line[x] = Blend(rowA_[x], rowB_[x], w);
  }
}

}  // namespace krox::page
