// The canvas: the visual page with the mouse pointer (host/page/PageImage.h), put on
// the page's 640 x 350 canvas (which the page scales to 4:3 with crisp pixels). Only
// the tiles that changed since the last picture are put.
#pragma once
#include <memory>
#include <vector>

#include "host/page/PageImage.h"
#include "platform/Machine.h"

namespace krox::web {

class WebScreen {
 public:
  WebScreen();
  // Shows the picture if anything that it shows changed; false when nothing did.
  bool Present(const Machine& machine);

 private:
  void Put();

  page::PageMark shown_;
  bool valid_ = false;  // the canvas shows shown_
  // On the heap: the browser's stack is small.
  std::unique_ptr<page::PageFrame> frame_ = std::make_unique<page::PageFrame>();
  std::unique_ptr<page::PageImage> image_ = std::make_unique<page::PageImage>(page::PageImage::Format::kRgba);
  std::vector<page::Span> changed_;
};

}  // namespace krox::web
