// SPDX-License-Identifier: GPL-2.0-or-later
// The canvas: the visual page with the mouse pointer (host/page/PageImage.h), scaled
// to the page's canvas (a pixel for each device pixel of the picture's box) as the
// desktop scales it to its window: sharp, edges blended between two pixels. Only the
// tiles that changed since the last picture are scaled and put; everything after a
// change of the canvas's size.
#pragma once
#include <memory>
#include <vector>

#include "host/page/Overlay.h"
#include "host/page/PageImage.h"
#include "host/page/PageScaler.h"
#include "platform/Machine.h"

namespace krox::web {

class WebScreen {
 public:
  WebScreen();
  // Shows the picture if anything that it shows changed; false when nothing did.
  bool Present(Machine& machine);
  // What the host draws over the picture (kept by the caller; null: nothing).
  void SetOverlay(const page::Overlay* overlay) { overlay_ = overlay; }
  void SetScaleMode(page::ScaleMode mode) {
    mode_ = mode;
    valid_ = false;
  }
  page::ScaleMode scaleMode() const { return mode_; }
  // The page as last shown, without the overlay, scaled to `width` x `height` (RGBA).
  std::vector<uint32_t> Shot(int width, int height) const;

 private:
  struct CanvasSize {
    int width = 0, height = 0;
    bool operator==(const CanvasSize&) const = default;
  };
  void Put();

  page::PageMark shown_;
  const page::Overlay* overlay_ = nullptr;
  uint64_t overlayShown_ = UINT64_MAX;  // the overlay's generation the canvas shows
  page::ScaleMode mode_ = page::ScaleMode::Sharp;
  page::OverlaidPage overlaid_{page::PageImage::Format::kRgba};
  const uint32_t* source_ = nullptr;  // the pixels scaled: the page, or the page overlaid
  CanvasSize canvas_;                 // as the canvas's pixels were made for
  bool valid_ = false;                // the canvas shows shown_
  // On the heap: the browser's stack is small.
  std::unique_ptr<page::PageFrame> frame_ = std::make_unique<page::PageFrame>();
  std::unique_ptr<page::ChangeCapture> capture_ = std::make_unique<page::ChangeCapture>();
  std::unique_ptr<page::PageImage> image_ =
      std::make_unique<page::PageImage>(page::PageImage::Format::kRgba);
  std::vector<page::Span> changed_;
  std::vector<page::Span> outputs_;  // the canvas's rectangles to put
  page::PageScaler scaler_;
  std::vector<uint32_t> pixels_;  // the canvas's pixels (RGBA bytes)
};

}  // namespace krox::web
