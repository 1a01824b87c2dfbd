// The picture to the canvas, changed parts only.
#include "host/web/WebScreen.h"

#include <emscripten.h>

#include <algorithm>

namespace krox::web {

namespace {

// Changed rectangles this close together (in rows) are put as one; a picture is put
// in at most this many rectangles (each put costs the browser).
constexpr int kJoinRows = 16;
constexpr size_t kMaxPuts = 4;

}  // namespace

// Puts the rectangle (x, y, w, h) of the 640 x 350 RGBA picture at `pixels` on the canvas.
EM_JS(void, krox_put_picture, (const uint8_t* pixels, int x, int y, int w, int h), {
  if (!Module.kroxPicture) {
    Module.kroxContext = Module['canvas'].getContext('2d', {alpha: false});
    Module.kroxPicture = Module.kroxContext.createImageData(640, 350);
  }
  var data = Module.kroxPicture.data;
  for (var row = y; row < y + h; ++row) {
    var at = (row * 640 + x) * 4;
    data.set(HEAPU8.subarray(pixels + at, pixels + at + w * 4), at);
  }
  Module.kroxContext.putImageData(Module.kroxPicture, 0, 0, x, y, w, h);
});

WebScreen::WebScreen() = default;

bool WebScreen::Present(const Machine& machine) {
  const page::PageMark now = page::MarkOf(machine);
  if (valid_ && now == shown_) return false;
  page::Capture(machine, *frame_);
  image_->Update(*frame_, changed_);
  Put();
  shown_ = now;
  valid_ = true;
  return true;
}

void WebScreen::Put() {
  // The changed rectangles come top to bottom: those a few rows apart join into one
  // band over their widest columns, and many bands make one rectangle.
  std::vector<page::Span> bands;
  for (const page::Span& s : changed_) {
    if (!bands.empty() && s.y0 - bands.back().y1 <= kJoinRows) {
      page::Span& b = bands.back();
      b = {std::min(b.x0, s.x0), std::min(b.y0, s.y0), std::max(b.x1, s.x1), std::max(b.y1, s.y1)};
    } else {
      bands.push_back(s);
    }
  }
  if (bands.size() > kMaxPuts) {
    page::Span all = bands.front();
    for (const page::Span& b : bands)
      all = {std::min(all.x0, b.x0), std::min(all.y0, b.y0), std::max(all.x1, b.x1), std::max(all.y1, b.y1)};
    bands.assign(1, all);
  }
  const auto* pixels = reinterpret_cast<const uint8_t*>(image_->pixels());
  for (const page::Span& b : bands)
    if (!b.empty()) krox_put_picture(pixels, b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
  EM_ASM({ Module.kroxPictures = (Module.kroxPictures || 0) + 1; });  // for the benchmark
}

}  // namespace krox::web
