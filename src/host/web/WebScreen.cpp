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
    if (!Module.kroxContext) Module.kroxContext = Module['canvas'].getContext('2d', {alpha: false});
    var view = new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4);
    shown = Module.kroxPicture = {pixels: pixels, image: new ImageData(view, width, height)};
  }
  Module.kroxContext.putImageData(shown.image, 0, 0, x, y, w, h);
});
// clang-format on

WebScreen::WebScreen() = default;

bool WebScreen::Present(const Machine& machine) {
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
  page::Capture(machine, *frame_);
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
  if (changed_.size() > kMaxPuts) {
    page::Span all = changed_.front();
    for (const page::Span& s : changed_)
      all = {std::min(all.x0, s.x0), std::min(all.y0, s.y0), std::max(all.x1, s.x1),
             std::max(all.y1, s.y1)};
    changed_.assign(1, all);
  }
  auto* pixels = reinterpret_cast<uint8_t*>(pixels_.data());
  for (const page::Span& s : changed_) {
    const page::Span out = scaler_.OutputOf(s);
    if (out.empty()) continue;
    scaler_.Scale(source_, out, pixels, canvas_.width * 4);
    krox_put_picture(pixels, canvas_.width, canvas_.height, out.x0, out.y0, out.x1 - out.x0,
                     out.y1 - out.y0);
  }
  EM_ASM({ Module.kroxPictures = (Module.kroxPictures || 0) + 1; });  // for the benchmark
}

}  // namespace krox::web
