// The canvas: the visual page with the mouse pointer (host/page/PageImage.h), scaled
// to the page's canvas (a pixel for each device pixel of the picture's box) as the
// desktop scales it to its window: sharp, edges blended between two pixels. Only the
// tiles that changed since the last picture are scaled and put; everything after a
// change of the canvas's size.
#pragma once
#include <memory>
#include <vector>

#include "host/page/PageImage.h"
#include "host/page/PageScaler.h"
#include "platform/Machine.h"

namespace krox::web {

class WebScreen {
 public:
  WebScreen();
  // Shows the picture if anything that it shows changed; false when nothing did.
  bool Present(Machine& machine);

 private:
  struct CanvasSize {
    int width = 0, height = 0;
    bool operator==(const CanvasSize&) const = default;
  };
  void Put();

  page::PageMark shown_;
  CanvasSize canvas_;   // as the canvas's pixels were made for
  bool valid_ = false;  // the canvas shows shown_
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
