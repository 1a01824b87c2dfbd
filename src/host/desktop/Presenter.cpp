// The window and the two ways of putting the page into it: the window surface with
// only the changed rectangles sent (the default), or a texture drawn by the renderer.
#include "host/desktop/Presenter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "host/desktop/WindowIcon.h"
#include "host/desktop/WindowManager.h"

namespace krox::desktop {

namespace {

// The page is shown as on a 4:3 monitor: 640 x 350 pixels fill a 640 x 480 area.
constexpr int kAspectWidth = 640, kAspectHeight = 480;

bool EnvIs(const char* name, const char* value) {
  const char* v = std::getenv(name);
  return v && std::strcmp(v, value) == 0;
}

// Whether the surface's pixels take 0xAARRGGBB words as they are.
bool TakesArgb(const SDL_Surface* s) {
  return s->format->format == SDL_PIXELFORMAT_ARGB8888 || s->format->format == SDL_PIXELFORMAT_RGB888;
}

}  // namespace

Presenter::Presenter() {
  if (EnvIs("KROX_PRESENT", "gl")) path_ = Path::Texture;
  if (EnvIs("KROX_SCALE", "nearest")) scaleMode_ = ScaleMode::Nearest;
}

bool Presenter::Open(std::string& error) {
  // The largest whole multiple of 640 x 480 that fits the desktop.
  int scale = 1;
  SDL_Rect usable{};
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
  SetWindowIcon(window_);
  SDL_ShowCursor(SDL_DISABLE);  // the program's own pointer is drawn instead
  if (path_ == Path::Texture) return OpenTexturePath(error);
  // Without this SDL puts a GL texture behind the window surface on X11, and every
  // update redraws the whole window.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (!AcquireSurface()) {
    error = SDL_GetError();
    return false;
  }
  RepaintSurface();
  return true;
}

Presenter::~Presenter() {
  if (staging_) SDL_FreeSurface(staging_);
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
}

Presenter::Geometry Presenter::CurrentGeometry() const {
  Geometry g;
  if (path_ == Path::Texture) {
    SDL_GetRendererOutputSize(renderer_, &g.width, &g.height);
  } else if (surface_) {
    g.width = surface_->w;
    g.height = surface_->h;
  }
  const int w = std::max(g.width, 1), h = std::max(g.height, 1);
  SDL_Rect& r = g.picture;
  r = {0, 0, w, h};
  if (int64_t{w} * kAspectHeight > int64_t{h} * kAspectWidth) {
    r.w = static_cast<int>(int64_t{h} * kAspectWidth / kAspectHeight);
    r.x = (w - r.w) / 2;
  } else {
    r.h = static_cast<int>(int64_t{w} * kAspectHeight / kAspectWidth);
    r.y = (h - r.h) / 2;
  }
  return g;
}

void Presenter::Show(const Frame& frame) {
  image_.Update(frame, changed_);
  ++converted_;
  if (path_ == Path::Texture) {
    ShowTexture();
    return;
  }
  if (!AcquireSurface()) return;
  if (CurrentGeometry() != geometry_) {
    RepaintSurface();
    return;
  }
  SendSpans(changed_);
}

void Presenter::Redraw() {
  if (path_ == Path::Texture) {
    DrawTexture();
    return;
  }
  if (AcquireSurface()) RepaintSurface();
}

bool Presenter::AcquireSurface() {
  SDL_Surface* s = SDL_GetWindowSurface(window_);
  if (!s) return false;
  if (s != surface_ || (staging_ && (staging_->w != s->w || staging_->h != s->h))) {
    surface_ = s;
    if (staging_) SDL_FreeSurface(staging_);
    staging_ = nullptr;
    if (!TakesArgb(s)) {
      staging_ = SDL_CreateRGBSurfaceWithFormat(0, s->w, s->h, 32, SDL_PIXELFORMAT_ARGB8888);
      if (!staging_) return false;
    }
    geometry_ = {};  // a new surface is painted whole
  }
  return true;
}

void Presenter::RepaintSurface() {
  const Geometry g = CurrentGeometry();
  if (g.width <= 0 || g.height <= 0) return;
  if (!(g == geometry_)) {
    scaler_.Configure(Video::kWidth, Video::kHeight, g.picture.w, g.picture.h, scaleMode_);
    geometry_ = g;
  }
  SDL_Surface* target = staging_ ? staging_ : surface_;
  SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
  ScaleSpan({0, 0, g.picture.w, g.picture.h});
  if (staging_) SDL_BlitSurface(staging_, nullptr, surface_, nullptr);
  SDL_UpdateWindowSurface(window_);
  ++presented_;
  ++sentRects_;
  sentPixels_ += static_cast<uint64_t>(g.width) * g.height;
}

void Presenter::SendSpans(const std::vector<Span>& spans) {
  rects_.clear();
  for (const Span& page : spans) {
    const Span out = scaler_.OutputOf(page);
    if (out.empty()) continue;
    rects_.push_back(ScaleSpan(out));
  }
  if (rects_.empty()) return;  // nothing changed, nothing sent
  if (staging_) {
    for (SDL_Rect r : rects_) SDL_BlitSurface(staging_, &r, surface_, &r);
  }
  SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
  ++presented_;
  sentRects_ += rects_.size();
  for (const SDL_Rect& r : rects_) sentPixels_ += static_cast<uint64_t>(r.w) * r.h;
}

SDL_Rect Presenter::ScaleSpan(const Span& out) {
  SDL_Surface* target = staging_ ? staging_ : surface_;
  const SDL_Rect& p = geometry_.picture;
  if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
  auto* origin = static_cast<uint8_t*>(target->pixels) + static_cast<size_t>(p.y) * target->pitch +
                 static_cast<size_t>(p.x) * 4;
  scaler_.Scale(image_.pixels(), out, origin, target->pitch);
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  return {p.x + out.x0, p.y + out.y0, out.x1 - out.x0, out.y1 - out.y0};
}

bool Presenter::OpenTexturePath(std::string& error) {
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (!renderer_) {
    error = SDL_GetError();
    return false;
  }
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                               Video::kWidth, Video::kHeight);
  if (!texture_) {
    error = SDL_GetError();
    return false;
  }
  SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
  SDL_UpdateTexture(texture_, nullptr, image_.pixels(), Video::kWidth * 4);
  DrawTexture();
  return true;
}

void Presenter::ShowTexture() {
  SDL_UpdateTexture(texture_, nullptr, image_.pixels(), Video::kWidth * 4);
  DrawTexture();
}

void Presenter::DrawTexture() {
  geometry_ = CurrentGeometry();
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &geometry_.picture);
  SDL_RenderPresent(renderer_);
  ++presented_;
  ++sentRects_;
  sentPixels_ += static_cast<uint64_t>(geometry_.width) * geometry_.height;
}

void Presenter::ToggleFullscreen() {
  if (coveringDisplay_) {
    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    coveringDisplay_ = false;
  } else if (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) {
    SDL_SetWindowFullscreen(window_, 0);
  } else if (FullscreenManaged(window_)) {
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  } else {
    // No window manager to ask: the window itself is moved over the whole display.
    SDL_Rect display{};
    if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window_), 0), &display) != 0) return;
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    SDL_SetWindowPosition(window_, display.x, display.y);
    SDL_SetWindowSize(window_, display.w, display.h);
    SDL_RaiseWindow(window_);
    coveringDisplay_ = true;
  }
  Redraw();
}

SDL_Point Presenter::PagePosition(int windowX, int windowY) const {
  // The picture the window shows now; window points to its pixels (they differ on
  // high-density displays).
  int ww = 1, wh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  const Geometry& g = geometry_;
  const int64_t ox = int64_t{windowX} * std::max(g.width, 1) / std::max(ww, 1);
  const int64_t oy = int64_t{windowY} * std::max(g.height, 1) / std::max(wh, 1);
  const SDL_Rect& r = g.picture;
  const int64_t x = (ox - r.x) * Video::kWidth / std::max(r.w, 1);
  const int64_t y = (oy - r.y) * Video::kHeight / std::max(r.h, 1);
  return {static_cast<int>(std::clamp<int64_t>(x, 0, Video::kWidth - 1)),
          static_cast<int>(std::clamp<int64_t>(y, 0, Video::kHeight - 1))};
}

uint64_t Presenter::RefreshIntervalUs() const {
  SDL_DisplayMode mode{};
  const int display = std::max(SDL_GetWindowDisplayIndex(window_), 0);
  int hz = 60;
  if (SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) hz = mode.refresh_rate;
  return 1000000 / static_cast<uint64_t>(hz);
}

}  // namespace krox::desktop
