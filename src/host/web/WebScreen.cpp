// The picture to the canvas: changed area only.
#include "host/web/WebScreen.h"

#include <emscripten.h>

#include <algorithm>
#include <array>

namespace krox::web {

namespace {

constexpr int kW = Video::kWidth, kH = Video::kHeight;

// The classic arrow, as the desktop draws it: 'X' outline, 'o' fill, the hot spot at
// the tip (top left).
constexpr std::array<const char*, 17> kArrow = {
    "X",          "XX",         "XoX",        "XooX",       "XoooX",      "XooooX",
    "XoooooX",    "XooooooX",   "XoooooooX",  "XooooooooX", "XoooooXXXXX", "XooXooX",
    "XoX XooX",   "XX  XooX",   "X    XooX",  "     XooX", "      XX"};

void DrawPointer(int px, int py, uint32_t* rgb) {
  for (int row = 0; row < static_cast<int>(kArrow.size()); ++row) {
    const int y = py + row;
    if (y < 0 || y >= kH) continue;
    for (int col = 0; kArrow[row][col] != 0; ++col) {
      const int x = px + col;
      if (x < 0 || x >= kW) continue;
      if (kArrow[row][col] == 'X') rgb[y * kW + x] = 0x000000;
      if (kArrow[row][col] == 'o') rgb[y * kW + x] = 0xFFFFFF;
    }
  }
}

// 0xRRGGBB to the canvas's bytes R, G, B, A (a little-endian word 0xAABBGGRR).
uint32_t CanvasPixel(uint32_t rgb) {
  return 0xFF000000u | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
}

}  // namespace

// Puts the rectangle (x, y, w, h) of the 640 x 350 RGBA picture at `pixels` on the canvas.
EM_JS(void, krox_put_picture, (const uint8_t* pixels, int x, int y, int w, int h), {
  var canvas = Module['canvas'];
  if (!Module.kroxPicture) {
    Module.kroxContext = canvas.getContext('2d', {alpha: false});
    Module.kroxPicture = Module.kroxContext.createImageData(640, 350);
  }
  var data = Module.kroxPicture.data;
  for (var row = y; row < y + h; ++row) {
    var at = (row * 640 + x) * 4;
    data.set(HEAPU8.subarray(pixels + at, pixels + at + w * 4), at);
  }
  Module.kroxContext.putImageData(Module.kroxPicture, 0, 0, x, y, w, h);
  Module.kroxPictures = (Module.kroxPictures || 0) + 1;  // for the benchmark
});

WebScreen::WebScreen() : rgb_(kW * kH), frame_(kW * kH, 0) {}

bool WebScreen::Present(const Machine& machine) {
  const Video& video = machine.video;
  const Shown now{video.generation(), video.visualPage, video.textMode,
                  machine.mouse.PointerVisible(), machine.mouse.x(), machine.mouse.y()};
  if (now == shown_) return false;
  shown_ = now;
  if (now.textMode) {
    std::fill(rgb_.begin(), rgb_.end(), 0);
  } else {
    video.RenderVisualPage(rgb_.data());
    if (now.pointerVisible) DrawPointer(now.pointerX, now.pointerY, rgb_.data());
  }
  int top = kH, bottom = -1, left = kW, right = -1;
  for (int y = 0; y < kH; ++y) {
    uint32_t* out = frame_.data() + y * kW;
    const uint32_t* in = rgb_.data() + y * kW;
    for (int x = 0; x < kW; ++x) {
      const uint32_t p = CanvasPixel(in[x]);
      if (p == out[x]) continue;
      out[x] = p;
      top = std::min(top, y);
      bottom = y;
      left = std::min(left, x);
      right = std::max(right, x);
    }
  }
  if (bottom < 0) return false;
  krox_put_picture(reinterpret_cast<const uint8_t*>(frame_.data()), left, top, right - left + 1,
                   bottom - top + 1);
  return true;
}

}  // namespace krox::web
