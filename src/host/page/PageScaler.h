// SPDX-License-Identifier: GPL-2.0-or-later
// Scaling the 640 x 350 page to the picture rectangle of the window or the canvas, one rectangle
// at a time: sharp (each page pixel a whole block, only the edges between two page
// pixels blended) or plain nearest.
#pragma once
#include <cstdint>
#include <vector>

#include "host/page/PageFrame.h"

namespace krox::page {

enum class ScaleMode { Sharp, Nearest };

// One axis of the scaling: for each output pixel the two source pixels it shows and
// the weight (0-256) of the second.
//
// Sharp: the source is first enlarged by a whole factor k (each pixel repeated k
// times), then sampled linearly at the centres of the output pixels. k is the
// smallest whole factor that makes the enlarged picture at least the output size and
// leaves every source pixel at least one output pixel of its own, unblended: an edge
// blends at most one output pixel, none is lost, and at a whole multiple (k = the
// multiple) every output pixel is an exact copy.
class ScaleAxis {
 public:
  ScaleAxis() = default;
  ScaleAxis(int sourceSize, int outputSize, ScaleMode mode);

  int sourceSize() const { return sourceSize_; }
  int outputSize() const { return static_cast<int>(first_.size()); }
  int factor() const { return factor_; }
  int first(int out) const { return first_[out]; }
  int second(int out) const { return second_[out]; }
  // The weight of second(out), 0 when the output pixel is a plain copy of first(out).
  int weight(int out) const { return weight_[out]; }
  // The output pixels [begin, end) that show something of source pixels [s0, s1).
  int OutputBegin(int s0) const { return outBegin_[s0]; }
  int OutputEnd(int s1) const { return outEnd_[s1 - 1]; }

 private:
  int sourceSize_ = 0, factor_ = 1;
  std::vector<int> first_, second_;
  std::vector<uint16_t> weight_;
  std::vector<int> outBegin_, outEnd_;  // by source pixel
};

// Scales a 32-bit source picture (8 bits a channel) to an output picture of the
// axes' output sizes.
class PageScaler {
 public:
  void Configure(int sourceWidth, int sourceHeight, int outputWidth, int outputHeight,
                 ScaleMode mode);
  const ScaleAxis& xAxis() const { return x_; }
  const ScaleAxis& yAxis() const { return y_; }
  // The output rectangle that shows the source rectangle `source` (with its blended edges).
  Span OutputOf(const Span& source) const;
  // Writes the output pixels of `out` (in output coordinates) to `dst`, whose pixel
  // (0, 0) is output pixel (0, 0) and whose rows lie `dstPitch` bytes apart.
  void Scale(const uint32_t* src, const Span& out, uint8_t* dst, int dstPitch);

 private:
  ScaleAxis x_, y_;
  std::vector<uint32_t> rowA_, rowB_;  // horizontally scaled source rows
};

}  // namespace krox::page
