// SPDX-License-Identifier: GPL-2.0-or-later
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
// How long the first window waits for the window manager to tell its frame's size.
constexpr Uint64 kFrameWaitMs = 500;

// Whether the surface's pixels take 0xAARRGGBB words as they are.
bool TakesArgb(const SDL_Surface* s) {
  return s->format->format == SDL_PIXELFORMAT_ARGB8888 ||
         s->format->format == SDL_PIXELFORMAT_RGB888;
}

}  // namespace

Presenter::Presenter(const DesktopOptions& options, const HostSettings& remembered)
    : start_(remembered) {
  if (options.presentTexture) path_ = Path::Texture;
  textureAsked_ = options.presentTexture;
  scaleMode_ = options.scale.value_or(remembered.scale);
  if (options.size) {
    start_.width = options.size->width;
    start_.height = options.size->height;
    sizeAsked_ = true;
  }
  if (options.fullscreen) start_.fullscreen = *options.fullscreen;
}

bool Presenter::Open(std::string& error) {
  std::lock_guard lock(mutex_);
  // A remembered place counts only while it lies on a display (one may be gone),
  // and a remembered size only while it fits that display (or the first one).
  bool placed = false;
  int display = 0;
  if (start_.x && start_.y) {
    const SDL_Point corner{*start_.x, *start_.y};
    for (int d = 0, n = SDL_GetNumVideoDisplays(); d < n && !placed; ++d) {
      SDL_Rect bounds{};
      placed = SDL_GetDisplayBounds(d, &bounds) == 0 && SDL_PointInRect(&corner, &bounds);
      if (placed) display = d;
    }
  }
  bool sized = start_.width > 0 && start_.height > 0;
  SDL_Rect usable{};
  if (sized && !sizeAsked_ && SDL_GetDisplayUsableBounds(display, &usable) == 0)
    sized = start_.width <= usable.w && start_.height <= usable.h;
  if (!sized) placed = false;
  window_ = SDL_CreateWindow(
      "Krox", placed ? *start_.x : SDL_WINDOWPOS_CENTERED,
      placed ? *start_.y : SDL_WINDOWPOS_CENTERED, sized ? start_.width : kAspectWidth,
      sized ? start_.height : kAspectHeight,
      SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (sized ? 0 : SDL_WINDOW_HIDDEN));
  if (!window_) {
    error = SDL_GetError();
    return false;
  }
  if (!sized) FitToDisplay();
  // A remembered place and size are the last display's: moved (and a remembered size
  // shrunk) until the window with its frame lies on this one.
  if (sized && (placed || !sizeAsked_)) KeepOnDisplay(display, !sizeAsked_);
  SDL_SetWindowMinimumSize(window_, kAspectWidth / 2, kAspectHeight / 2);
  SetWindowIcon(window_);
  SDL_ShowCursor(SDL_DISABLE);  // the program's own pointer is drawn instead
  // Only X11 gives a window a framebuffer of its own (where the hint below keeps SDL
  // from putting a GL texture behind it, which redraws the whole window at every
  // update); elsewhere (Wayland) SDL's renderer draws the picture.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || SDL_strcmp(driver, "x11") != 0) path_ = Path::Texture;
  if (path_ == Path::Surface) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // A driver without a window framebuffer after all: SDL's renderer then.
    if (AcquireSurface()) RepaintSurface();
    else path_ = Path::Texture;
  }
  if (path_ == Path::Texture && !OpenTexturePath(error)) return false;
  if (start_.fullscreen) ToggleFullscreenLocked();
  return true;
}

namespace {

// The frame (title bar, borders) of the shown `window`, known once the window manager
// has framed it; without one there is none.
WindowFrame FrameOf(SDL_Window* window) {
  int top = 0, left = 0, bottom = 0, right = 0;
  const bool managed = FullscreenManaged(window);
  for (Uint64 start = SDL_GetTicks64(); managed && SDL_GetTicks64() - start < kFrameWaitMs;
       SDL_Delay(10)) {
    SDL_PumpEvents();  // the frame's size comes as a property change
    if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) == 0 && top + bottom > 0)
      break;
    top = left = bottom = right = 0;
  }
  return {top, left, bottom, right};
}

}  // namespace

void Presenter::KeepOnDisplay(int display, bool shrink) {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(display, &usable) != 0) return;
  const WindowFrame frame = FrameOf(window_);
  SDL_Rect now{};
  SDL_GetWindowPosition(window_, &now.x, &now.y);
  SDL_GetWindowSize(window_, &now.w, &now.h);
  now.x -= frame.left;  // the frame's corner
  now.y -= frame.top;
  const SDL_Rect fit = FitInto(now, frame, usable, shrink, kAspectWidth / 2, kAspectHeight / 2);
  if (fit.w != now.w || fit.h != now.h) SDL_SetWindowSize(window_, fit.w, fit.h);
  if (fit.x != now.x || fit.y != now.y)
    SDL_SetWindowPosition(window_, fit.x + frame.left, fit.y + frame.top);
}

void Presenter::FitToDisplay() {
  SDL_ShowWindow(window_);
  const auto [top, left, bottom, right] = FrameOf(window_);
  int scale = 1;
  SDL_Rect usable{};
  const int display = std::max(SDL_GetWindowDisplayIndex(window_), 0);
  if (SDL_GetDisplayUsableBounds(display, &usable) == 0) {
    const int w = usable.w - left - right, h = usable.h - top - bottom;
    while (kAspectWidth * (scale + 1) <= w && kAspectHeight * (scale + 1) <= h) ++scale;
  }
  SDL_SetWindowSize(window_, kAspectWidth * scale, kAspectHeight * scale);
  SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                        SDL_WINDOWPOS_CENTERED_DISPLAY(display));
}

bool Presenter::IsFullscreen() const {
  std::lock_guard lock(mutex_);
  return Fullscreen();
}

void Presenter::SetScaleMode(ScaleMode mode) {
  std::lock_guard lock(mutex_);
  scaleMode_ = mode;
  geometry_ = {};  // the scaler is configured again for the new mode
  RedrawLocked();
}

void Presenter::SetOverlay(const page::Overlay& overlay) {
  std::lock_guard lock(mutex_);
  overlay_ = overlay;
  changed_.clear();
  ShowChangedLocked();
}

void Presenter::ShowChangedLocked() {
  shown_ = overlaid_.Compose(image_.pixels(), overlay_, changed_);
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

bool Presenter::Fullscreen() const {
  return coveringDisplay_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void Presenter::ShowPaused(bool paused) {
  SDL_SetWindowTitle(window_, paused ? "Krox (Pause)" : "Krox");
}

std::vector<uint32_t> Presenter::Shot(int width, int height) const {
  std::lock_guard lock(mutex_);
  PageScaler scaler;
  scaler.Configure(Video::kWidth, Video::kHeight, width, height, scaleMode_);
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  scaler.Scale(image_.pixels(), {0, 0, width, height}, reinterpret_cast<uint8_t*>(pixels.data()),
               width * 4);
  for (uint32_t& p : pixels) p &= 0xFFFFFF;
  return pixels;
}

void Presenter::Remember(HostSettings& s) const {
  std::lock_guard lock(mutex_);
  s.fullscreen = Fullscreen();
  s.scale = scaleMode_;
  SDL_Rect r = windowed_;
  if (!coveringDisplay_) {
    if (s.fullscreen) return;  // the windowed size is not known: keep the one read
    SDL_GetWindowPosition(window_, &r.x, &r.y);
    SDL_GetWindowSize(window_, &r.w, &r.h);
    // The place of the frame, where a window manager puts a new window's frame (the
    // window's own place would move it down by the title bar at every start).
    int top = 0, left = 0;
    if (SDL_GetWindowBordersSize(window_, &top, &left, nullptr, nullptr) == 0) {
      r.x -= left;
      r.y -= top;
    }
  }
  s.width = r.w;
  s.height = r.h;
  s.x = r.x;
  s.y = r.y;
}

Presenter::~Presenter() {
  if (staging_) SDL_FreeSurface(staging_);
  if (enlarged_) SDL_DestroyTexture(enlarged_);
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
  std::lock_guard lock(mutex_);
  image_.Update(frame, changed_);
  ++converted_;
  ShowChangedLocked();
}

bool Presenter::ShowOffMain(const Frame& frame, bool& xEventsRead) {
  std::lock_guard lock(mutex_);
  // The surface stays SDL's until the main thread asks for it again (under the
  // lock); after a resize it still shows the old picture until the main thread
  // repaints the new one, a moment later.
  if (path_ != Path::Surface || !surface_ || staging_ || !put_.ready() || geometry_.width <= 0)
    return false;
  image_.Update(frame, changed_);
  shown_ = overlaid_.Compose(image_.pixels(), overlay_, changed_);
  ++converted_;
  xEventsRead = SendSpans(changed_);
  return true;
}

void Presenter::Redraw() {
  std::lock_guard lock(mutex_);
  RedrawLocked();
}

void Presenter::RedrawLocked() {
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
  put_.Attach(window_, staging_ ? nullptr : surface_);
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

bool Presenter::SendSpans(const std::vector<Span>& spans) {
  rects_.clear();
  for (const Span& page : spans) {
    const Span out = scaler_.OutputOf(page);
    if (out.empty()) continue;
    rects_.push_back(ScaleSpan(out));
  }
  if (rects_.empty()) return false;  // nothing changed, nothing sent
  if (staging_) {
    for (SDL_Rect r : rects_) SDL_BlitSurface(staging_, &r, surface_, &r);
  }
  bool eventsRead = false;
  if (put_.ready()) {
    eventsRead = put_.Send(rects_.data(), static_cast<int>(rects_.size()));
  } else {
    SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
  }
  ++presented_;
  sentRects_ += rects_.size();
  for (const SDL_Rect& r : rects_) sentPixels_ += static_cast<uint64_t>(r.w) * r.h;
  return eventsRead;
}

SDL_Rect Presenter::ScaleSpan(const Span& out) {
  SDL_Surface* target = staging_ ? staging_ : surface_;
  const SDL_Rect& p = geometry_.picture;
  if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
  auto* origin = static_cast<uint8_t*>(target->pixels) + static_cast<size_t>(p.y) * target->pitch +
                 static_cast<size_t>(p.x) * 4;
  scaler_.Scale(shown_ ? shown_ : image_.pixels(), out, origin, target->pitch);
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
  SDL_UpdateTexture(texture_, nullptr, shown_ ? shown_ : image_.pixels(), Video::kWidth * 4);
  DrawTexture();
}

void Presenter::DrawTexture() {
  geometry_ = CurrentGeometry();
  SDL_Texture* shown = texture_;
  const SDL_Rect& p = geometry_.picture;
  if (scaleMode_ == ScaleMode::Sharp && !textureAsked_ && p.w > 0 && p.h > 0) {
    // Sharp as on the window surface (the test hook's texture stays the plain one): the page
    // enlarged by whole factors (nearest) to at least the picture's size, then filtered down to it.
    const int w = (p.w + Video::kWidth - 1) / Video::kWidth * Video::kWidth;
    const int h = (p.h + Video::kHeight - 1) / Video::kHeight * Video::kHeight;
    int enlargedW = 0, enlargedH = 0;
    if (enlarged_) SDL_QueryTexture(enlarged_, nullptr, nullptr, &enlargedW, &enlargedH);
    if (enlargedW != w || enlargedH != h) {
      if (enlarged_) SDL_DestroyTexture(enlarged_);
      enlarged_ = SDL_RenderTargetSupported(renderer_)
                      ? SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                          SDL_TEXTUREACCESS_TARGET, w, h)
                      : nullptr;
      if (enlarged_) SDL_SetTextureScaleMode(enlarged_, SDL_ScaleModeLinear);
    }
    if (enlarged_ && SDL_SetRenderTarget(renderer_, enlarged_) == 0) {
      SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
      SDL_SetRenderTarget(renderer_, nullptr);
      shown = enlarged_;
    }
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, shown, nullptr, &p);
  SDL_RenderPresent(renderer_);
  ++presented_;
  ++sentRects_;
  sentPixels_ += static_cast<uint64_t>(geometry_.width) * geometry_.height;
}

void Presenter::ToggleFullscreen() {
  std::lock_guard lock(mutex_);
  ToggleFullscreenLocked();
}

void Presenter::ToggleFullscreenLocked() {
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
    if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window_), 0), &display) != 0)
      return;
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    SDL_SetWindowPosition(window_, display.x, display.y);
    SDL_SetWindowSize(window_, display.w, display.h);
    SDL_RaiseWindow(window_);
    coveringDisplay_ = true;
  }
  RedrawLocked();
}

SDL_Point Presenter::PagePosition(int windowX, int windowY) const {
  std::lock_guard lock(mutex_);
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
  if (SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
    hz = mode.refresh_rate;
  return 1000000 / static_cast<uint64_t>(hz);
}

}  // namespace krox::desktop
