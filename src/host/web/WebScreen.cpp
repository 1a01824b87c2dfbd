// The picture to the canvas, changed parts only.
#include "host/web/WebScreen.h"

#include <emscripten.h>

#include <algorithm>
#include <cstring>

namespace krox::web {

namespace {

constexpr int kW = Video::kWidth, kH = Video::kHeight, kRowBytes = Video::kBytesPerLine;
// Changed rows this close together are put as one rectangle; a picture is put in at
// most this many rectangles.
constexpr int kJoinRows = 16;
constexpr size_t kMaxPuts = 4;

// The classic arrow, as the desktop draws it: 'X' outline, 'o' fill, the hot spot at
// the tip (top left).
constexpr int kArrowWidth = 11;
constexpr std::array<const char*, 17> kArrow = {
    "X",          "XX",         "XoX",        "XooX",       "XoooX",      "XooooX",
    "XoooooX",    "XooooooX",   "XoooooooX",  "XooooooooX", "XoooooXXXXX", "XooXooX",
    "XoX XooX",   "XX  XooX",   "X    XooX",  "     XooX", "      XX"};

// 0xRRGGBB to the canvas's bytes R, G, B, A (a little-endian word 0xAABBGGRR).
constexpr uint32_t CanvasPixel(uint32_t rgb) {
  return 0xFF000000u | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
}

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

WebScreen::WebScreen() : frame_(kW * kH, CanvasPixel(0)) {
  first_.fill(kRowBytes);
  last_.fill(-1);
}

void WebScreen::Mark(int y, int firstByte, int lastByte) {
  if (y < 0 || y >= kH) return;
  first_[y] = static_cast<int16_t>(std::min<int>(first_[y], std::max(firstByte, 0)));
  last_[y] = static_cast<int16_t>(std::max<int>(last_[y], std::min(lastByte, kRowBytes - 1)));
}

void WebScreen::MarkPointer(int x, int y) {
  for (int row = 0; row < static_cast<int>(kArrow.size()); ++row)
    Mark(y + row, x >> 3, (x + kArrowWidth - 1) >> 3);
}

void WebScreen::ConvertRow(int y) {
  uint32_t* out = frame_.data() + y * kW;
  const int at = y * kRowBytes;
  for (int b = first_[y]; b <= last_[y]; ++b) {
    const uint8_t p0 = planes_[0][at + b], p1 = planes_[1][at + b];
    const uint8_t p2 = planes_[2][at + b], p3 = planes_[3][at + b];
    for (int bit = 0; bit < 8; ++bit) {
      const int shift = 7 - bit;
      const int index = (p0 >> shift & 1) | (p1 >> shift & 1) << 1 | (p2 >> shift & 1) << 2 |
                        (p3 >> shift & 1) << 3;
      out[b * 8 + bit] = colours_[index];
    }
  }
}

bool WebScreen::Present(const Machine& machine) {
  const Video& video = machine.video;
  const Shown now{video.generation(), video.visualPage, video.textMode,
                  machine.mouse.PointerVisible(), machine.mouse.x(), machine.mouse.y()};
  if (valid_ && now == shown_) return false;

  bool all = !valid_ || now.page != shown_.page || now.textMode != shown_.textMode;
  for (int c = 0; c < 16; ++c) {
    const uint32_t pixel = CanvasPixel(now.textMode ? 0 : video.Rgb(c));
    if (pixel != colours_[c]) all = true;
    colours_[c] = pixel;
  }
  if (now.textMode) planes_ = {};  // after ShutDown the graphics are gone: black
  const unsigned offset = Video::kPageOffset[video.visualPage & 1];
  for (int y = 0; y < kH; ++y) {
    int first = kRowBytes, last = -1;
    for (int p = 0; p < 4; ++p) {
      uint8_t* shown = planes_[p].data() + y * kRowBytes;
      const uint8_t* memory = video.Plane(p) + offset + y * kRowBytes;
      if (now.textMode) memory = shown;
      if (!all && std::memcmp(shown, memory, kRowBytes) == 0) continue;
      for (int b = 0; b < kRowBytes; ++b) {
        if (!all && shown[b] == memory[b]) continue;
        first = std::min(first, b);
        last = std::max(last, b);
      }
      std::memcpy(shown, memory, kRowBytes);
    }
    if (all) first = 0, last = kRowBytes - 1;
    if (last >= 0) Mark(y, first, last);
  }
  if (valid_ && shown_.pointerVisible) MarkPointer(shown_.pointerX, shown_.pointerY);
  const bool pointer = now.pointerVisible && !now.textMode;
  if (pointer) MarkPointer(now.pointerX, now.pointerY);
  for (int y = 0; y < kH; ++y)
    if (first_[y] <= last_[y]) ConvertRow(y);
  if (pointer) {
    for (int row = 0; row < static_cast<int>(kArrow.size()); ++row) {
      const int y = now.pointerY + row;
      if (y < 0 || y >= kH) continue;
      for (int col = 0; kArrow[row][col] != 0; ++col) {
        const int x = now.pointerX + col;
        if (x < 0 || x >= kW || kArrow[row][col] == ' ') continue;
        frame_[y * kW + x] = CanvasPixel(kArrow[row][col] == 'X' ? 0x000000 : 0xFFFFFF);
      }
    }
  }
  Put();
  shown_ = now;
  valid_ = true;
  return true;
}

void WebScreen::Put() {
  // Runs of marked rows, each a rectangle over its widest columns; runs a few rows
  // apart are joined, and many runs make one rectangle (each put costs the browser).
  struct Band {
    int top, bottom, first, last;  // rows and byte columns, inclusive
  };
  std::vector<Band> bands;
  for (int y = 0; y < kH; ++y) {
    if (first_[y] > last_[y]) continue;
    if (!bands.empty() && y - bands.back().bottom <= kJoinRows) {
      Band& b = bands.back();
      b.bottom = y;
      b.first = std::min<int>(b.first, first_[y]);
      b.last = std::max<int>(b.last, last_[y]);
    } else {
      bands.push_back({y, y, first_[y], last_[y]});
    }
    first_[y] = kRowBytes;
    last_[y] = -1;
  }
  if (bands.size() > kMaxPuts) {
    Band all = bands.front();
    for (const Band& b : bands) {
      all.bottom = b.bottom;
      all.first = std::min(all.first, b.first);
      all.last = std::max(all.last, b.last);
    }
    bands.assign(1, all);
  }
  for (const Band& b : bands)
    krox_put_picture(reinterpret_cast<const uint8_t*>(frame_.data()), b.first * 8, b.top,
                     (b.last - b.first + 1) * 8, b.bottom - b.top + 1);
  EM_ASM({ Module.kroxPictures = (Module.kroxPictures || 0) + 1; });  // for the benchmark
}

}  // namespace krox::web
