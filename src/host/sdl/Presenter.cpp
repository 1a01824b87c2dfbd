// The window, its renderer and the conversion of the planar page to pixels.
#include "host/sdl/Presenter.h"

#include <algorithm>
#include <array>

namespace krox::desktop {

namespace {

// The page is shown as on a 4:3 monitor: 640 x 350 pixels fill a 640 x 480 area.
constexpr int kAspectWidth = 640, kAspectHeight = 480;

// The classic arrow: 'X' outline, 'o' fill, the hot spot at the tip (top left).
constexpr std::array<const char*, 17> kArrow = {
    "X",          "XX",         "XoX",        "XooX",       "XoooX",      "XooooX",
    "XoooooX",    "XooooooX",   "XoooooooX",  "XooooooooX", "XoooooXXXXX", "XooXooX",
    "XoX XooX",   "XX  XooX",   "X    XooX",  "     XooX", "      XX"};

// Bit b of byte v spread to byte b of the result (bit 7, the leftmost pixel, to byte 0).
constexpr std::array<uint64_t, 256> MakeSpread() {
  std::array<uint64_t, 256> t{};
  // The table must start zeroed because bits are only ORed in. Each byte of an entry ends up 0 or
  // 1, so 0xC0 gives 0x0101, and an entry can be shifted left by up to 3 without spilling into the
  // next pixel's byte.
  for (int v = 0; v < 256; ++v)
    for (int b = 0; b < 8; ++b)
      if (v & (0x80 >> b)) t[v] |= uint64_t{1} << (8 * b);
  return t;
}
constexpr std::array<uint64_t, 256> kSpread = MakeSpread();

// Clips pixel by pixel, so the arrow may hang over any edge of the page. Characters other than 'X'
// and 'o' leave the picture beneath untouched.
void DrawPointer(int px, int py, uint32_t* pixels) {
  for (int row = 0; row < static_cast<int>(kArrow.size()); ++row) {
    const int y = py + row;
    if (y < 0 || y >= Video::kHeight) continue;
    // The rows differ in length, so each one ends at its string terminator.
    for (int col = 0; kArrow[row][col] != 0; ++col) {
      const int x = px + col;
      if (x < 0 || x >= Video::kWidth) continue;
      const char c = kArrow[row][col];
      if (c == 'X') pixels[y * Video::kWidth + x] = 0xFF000000;
      if (c == 'o') pixels[y * Video::kWidth + x] = 0xFFFFFFFF;
    }
  }
}

}  // namespace

// `pixels` must hold kWidth * kHeight entries. A text mode frame gives a black picture without the
// pointer.
void ConvertFrame(const Frame& frame, uint32_t* pixels) {
  if (frame.textMode) {
    std::fill_n(pixels, Video::kWidth * Video::kHeight, 0xFF000000);
    return;
  }
  std::array<uint32_t, 16> argb{};
  for (int c = 0; c < 16; ++c) argb[c] = 0xFF000000 | frame.colours[c];
  for (int i = 0; i < Video::kPageBytes; ++i) {
    // Plane p supplies bit p of each colour index. If the leftmost pixel is set in planes 0 and 2
    // only, the lowest byte becomes 1 | 4 = 5 and selects argb[5].
    const uint64_t indices = kSpread[frame.planes[0][i]] | kSpread[frame.planes[1][i]] << 1 |
                             kSpread[frame.planes[2][i]] << 2 | kSpread[frame.planes[3][i]] << 3;
    uint32_t* out = pixels + i * 8;
    for (int b = 0; b < 8; ++b) out[b] = argb[(indices >> (8 * b)) & 15];
  }
  if (frame.pointerVisible) DrawPointer(frame.pointerX, frame.pointerY, pixels);
}

// On failure, whatever was already created stays in the members and is released by the destructor.
bool Presenter::Open(std::string& error) {
  // The largest whole multiple of 640 x 480 that fits the desktop.
  int scale = 1;
  SDL_Rect usable{};
  // A usable area of 1920 x 1040 gives scale 2: three times 640 would fit, but three times 480
  // would not. If the query fails, the scale stays 1.
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    while (kAspectWidth * (scale + 1) <= usable.w && kAspectHeight * (scale + 1) <= usable.h) ++scale;
  }
  window_ = SDL_CreateWindow("Krox", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                kAspectWidth * scale, kAspectHeight * scale,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    error = SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, kAspectWidth / 2, kAspectHeight / 2);
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
  // Without a renderer that syncs to the display, any renderer SDL can offer is accepted.
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (!renderer_) {
    error = SDL_GetError();
    return false;
  }
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                  SDL_TEXTUREACCESS_STREAMING, Video::kWidth, Video::kHeight);
  if (!texture_) {
    error = SDL_GetError();
    return false;
  }
  SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
  // A new texture has undefined contents, so black is uploaded before the first Redraw.
  std::fill(pixels_.begin(), pixels_.end(), 0xFF000000);
  SDL_UpdateTexture(texture_, nullptr, pixels_.data(), Video::kWidth * 4);
  SDL_ShowCursor(SDL_DISABLE);  // the program's own pointer is drawn instead
  Redraw();
  return true;
}

Presenter::~Presenter() {
  // The texture belongs to the renderer and the renderer to the window, so they go in reverse
  // order of creation. After a failed Open some may be null.
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
}

SDL_Rect Presenter::PictureRect() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  SDL_Rect r{0, 0, w, h};
  // Cross-multiplying compares the shapes without rounding, in 64 bits to avoid overflow. An
  // output of 1920 x 1080 is wider than 4:3, so the picture becomes 1440 wide with 240 pixels of
  // bar on either side.
  if (int64_t{w} * kAspectHeight > int64_t{h} * kAspectWidth) {
    r.w = static_cast<int>(int64_t{h} * kAspectWidth / kAspectHeight);
    r.x = (w - r.w) / 2;
  } else {
    r.h = static_cast<int>(int64_t{w} * kAspectHeight / kAspectWidth);
    r.y = (h - r.h) / 2;
  }
  return r;
}

void Presenter::Show(const Frame& frame) {
  ConvertFrame(frame, pixels_.data());
  // The pitch is in bytes, four per pixel. The texture keeps this picture, so Redraw can present
  // it again without a frame.
  SDL_UpdateTexture(texture_, nullptr, pixels_.data(), Video::kWidth * 4);
  ++converted_;
  Redraw();
}

void Presenter::Redraw() {
  // The clear also paints the bars that the picture does not cover.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  const SDL_Rect dst = PictureRect();
  SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
  SDL_RenderPresent(renderer_);
  ++presented_;
}

void Presenter::ToggleFullscreen() {
  // The desktop flag includes SDL's plain fullscreen bit, so either kind of fullscreen counts as
  // full here.
  const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

SDL_Point Presenter::PagePosition(int windowX, int windowY) const {
  int ww = 1, wh = 1, ow = 1, oh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  // Window points to output pixels (they differ on high-density displays).
  const int64_t ox = int64_t{windowX} * ow / std::max(ww, 1);
  const int64_t oy = int64_t{windowY} * oh / std::max(wh, 1);
  const SDL_Rect r = PictureRect();
  // Reverses the scaling of PictureRect. With a 960-wide window on a 1920 x 1080 output, windowX
  // 480 becomes output 960, then (960 - 240) * 640 / 1440 = 320. A point in the left bar comes out
  // negative and is clamped to 0.
  const int64_t x = (ox - r.x) * Video::kWidth / std::max(r.w, 1);
  const int64_t y = (oy - r.y) * Video::kHeight / std::max(r.h, 1);
  return {static_cast<int>(std::clamp<int64_t>(x, 0, Video::kWidth - 1)),
          static_cast<int>(std::clamp<int64_t>(y, 0, Video::kHeight - 1))};
}

uint64_t Presenter::RefreshIntervalUs() const {
  SDL_DisplayMode mode{};
  // A failed lookup returns a negative index, which falls back to the first display.
  const int display = std::max(SDL_GetWindowDisplayIndex(window_), 0);
  int hz = 60;
  // SDL reports a rate of 0 when it is unknown; 60 Hz then stands, giving 16666 microseconds.
  if (SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) hz = mode.refresh_rate;
  return 1000000 / static_cast<uint64_t>(hz);
}

}  // namespace krox::desktop
