// SPDX-License-Identifier: GPL-2.0-or-later
// The picture to the canvas, changed parts only.
#include "host/web/WebScreen.h"

#include <emscripten.h>

#include <algorithm>

namespace krox::web {

namespace {

// A picture is put in at most this many rectangles (each put costs the browser a
// little); more, and it is put as one rectangle around them all.
constexpr size_t kMaxPuts = 48;

}  // namespace

// The canvas's size in device pixels (page.js sets it to the picture's box).
// clang-format off
EM_JS(int, krox_canvas_width, (), { return Module['canvas'].width; });
EM_JS(int, krox_canvas_height, (), { return Module['canvas'].height; });
// Whether the page cleared the canvas (by giving it a size) since the last look.
EM_JS(int, krox_canvas_cleared, (), { return window.kroxCanvasCleared && window.kroxCanvasCleared() ? 1 : 0; });
// clang-format on

// Puts the rectangle (x, y, w, h) of the canvas-sized RGBA picture at `pixels` on the
// canvas; the picture stays in the program's memory, the canvas reads it from there.
// clang-format off
EM_JS(void, krox_put_picture, (const uint8_t* pixels, int width, int height, int x, int y, int w, int h), {
  var shown = Module.kroxPicture;
  if (!shown || shown.pixels !== pixels || shown.image.width !== width || shown.image.height !== height ||
      shown.image.data.buffer !== HEAPU8.buffer) {
    // The page made the context (page.js: opaque, desynchronized).
    if (!Module.kroxContext) Module.kroxContext = Module['canvas'].getContext('2d', {alpha: false});
    var view = new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4);
    shown = Module.kroxPicture = {pixels: pixels, image: new ImageData(view, width, height)};
  }
  Module.kroxContext.putImageData(shown.image, 0, 0, x, y, w, h);
});
// clang-format on

WebScreen::WebScreen() = default;

bool WebScreen::Present(Machine& machine) {
  const page::PageMark now = page::MarkOf(machine);
  const CanvasSize size{std::max(krox_canvas_width(), 1), std::max(krox_canvas_height(), 1)};
  if (krox_canvas_cleared()) valid_ = false;
  const uint64_t overlayNow = overlay_ ? overlay_->generation() : 0;
  if (valid_ && now == shown_ && size == canvas_ && overlayNow == overlayShown_) return false;
  if (!valid_ || !(size == canvas_)) {
    scaler_.Configure(Video::kWidth, Video::kHeight, size.width, size.height, mode_);
    pixels_.assign(static_cast<size_t>(size.width) * size.height, 0xFF000000);
    image_->Invalidate();
    canvas_ = size;
  }
  // Only the lines the machine wrote since the last picture are compared and copied, as
  // on the desktop; every picture is put, so no frame is left untaken.
  capture_->Capture(machine, *frame_, false);
  image_->Update(*frame_, changed_);
  source_ = overlay_ ? overlaid_.Compose(image_->pixels(), *overlay_, changed_) : image_->pixels();
  Put();
  shown_ = now;
  overlayShown_ = overlayNow;
  valid_ = true;
  return true;
}

std::vector<uint32_t> WebScreen::Shot(int width, int height) const {
  page::PageScaler scaler;
  scaler.Configure(Video::kWidth, Video::kHeight, width, height, mode_);
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  scaler.Scale(image_->pixels(), {0, 0, width, height}, reinterpret_cast<uint8_t*>(pixels.data()),
               width * 4);
  return pixels;
}

void WebScreen::Put() {
  // Each changed part is scaled into the canvas's pixels; they are put part by part, or,
  // when there are many (the stars twinkle all over the menu's window), as one rectangle
  // around them all: the pixels between hold what the canvas shows already.
  auto* pixels = reinterpret_cast<uint8_t*>(pixels_.data());
  page::Span all{canvas_.width, canvas_.height, 0, 0};
  outputs_.clear();
  for (const page::Span& s : changed_) {
    const page::Span out = scaler_.OutputOf(s);
    if (out.empty()) continue;
    scaler_.Scale(source_, out, pixels, canvas_.width * 4);
    outputs_.push_back(out);
    all = {std::min(all.x0, out.x0), std::min(all.y0, out.y0), std::max(all.x1, out.x1),
           std::max(all.y1, out.y1)};
  }
  if (outputs_.size() > kMaxPuts) outputs_.assign(1, all);
  for (const page::Span& out : outputs_)
    krox_put_picture(pixels, canvas_.width, canvas_.height, out.x0, out.y0, out.x1 - out.x0,
                     out.y1 - out.y0);
  EM_ASM({ Module.kroxPictures = (Module.kroxPictures || 0) + 1; });  // for the benchmark
}

}  // namespace krox::web
