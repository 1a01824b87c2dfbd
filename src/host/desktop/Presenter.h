// SPDX-License-Identifier: GPL-2.0-or-later
// The window: shows the visual page at 4:3, sharp at every size, with letterboxing,
// draws the mouse pointer, switches fullscreen and maps the mouse back to the page.
//
// By default the page is scaled into the window's own surface and only what changed
// since the last frame is sent to the X server (a frame that changes nothing sends
// nothing), on X11 as plain requests that wait for no reply (x11/X11.h). With the options:
// --scale nearest gives plain nearest scaling instead of the sharp scaling; --test-present gl
// uploads the whole page to a texture drawn by the renderer every frame (the older path, kept for
// comparison).
#pragma once
#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "host/desktop/DesktopPacer.h"
#include "host/desktop/HostSettings.h"
#include "host/desktop/Options.h"
#include "host/desktop/x11/X11.h"
#include "host/page/Overlay.h"
#include "host/page/PageImage.h"
#include "host/page/PageScaler.h"

namespace krox::desktop {

using page::PageScaler;
using page::ScaleMode;
using page::Span;

class Presenter {
 public:
  // The window's size, place and fullscreen as the options say, else as `remembered`.
  Presenter(const DesktopOptions& options, const HostSettings& remembered);
  ~Presenter();
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;

  // Opens the window; false (and `error` set) when it cannot.
  bool Open(std::string& error);

  // Shows a frame: converts, scales and sends what changed.
  void Show(const Frame& frame);
  // Any thread (the game thread, which then needs no wake of the main thread for a
  // frame): as Show where that needs no call into SDL, that is the window surface's
  // changed rectangles sent as X requests on a surface and picture the main thread
  // has set up; false, showing nothing, elsewhere (the caller hands the frame to
  // the main thread). `xEventsRead`: Xlib took events off the connection meanwhile,
  // which the main thread's poll no longer sees.
  bool ShowOffMain(const Frame& frame, bool& xEventsRead);
  // Paints the whole window again (after an expose, a resize, a fullscreen switch).
  void Redraw();
  void ToggleFullscreen();
  bool IsFullscreen() const;
  // Sharp or nearest scaling, from now on.
  void SetScaleMode(ScaleMode mode);
  ScaleMode scaleMode() const { return scaleMode_; }
  // What the host draws over the picture (its menu, its messages): shown at once,
  // and over every frame until the next call. Never part of a Shot.
  void SetOverlay(const page::Overlay& overlay);
  // The title: "Krox (Pause)" while the machine is halted by the Pause key, else "Krox".
  void ShowPaused(bool paused);
  // The page as the window shows it, scaled to `width` x `height` (0xRRGGBB, row by row).
  std::vector<uint32_t> Shot(int width, int height) const;
  // The window's settings to remember: the windowed size and place, fullscreen, scaling.
  void Remember(HostSettings& settings) const;
  // The page pixel under a point of the window, clamped to the page.
  SDL_Point PagePosition(int windowX, int windowY) const;
  // The display's refresh period.
  uint64_t RefreshIntervalUs() const;
  SDL_Window* window() const { return window_; }

  // Counts for the measurements: frames taken, updates sent to the window, and the
  // rectangles and pixels those carried.
  uint64_t convertedFrames() const { return converted_.load(); }
  uint64_t presentedFrames() const { return presented_.load(); }
  uint64_t sentRects() const { return sentRects_.load(); }
  uint64_t sentPixels() const { return sentPixels_.load(); }

 private:
  enum class Path { Surface, Texture };

  // The window's size in pixels and the 4:3 picture rectangle in it.
  struct Geometry {
    int width = 0, height = 0;
    SDL_Rect picture{};
    bool operator==(const Geometry& o) const {
      return width == o.width && height == o.height && picture.x == o.picture.x &&
             picture.y == o.picture.y && picture.w == o.picture.w && picture.h == o.picture.h;
    }
  };
  Geometry CurrentGeometry() const;

  void RedrawLocked();
  // Puts the page with the overlay over it where changed_ says, by the current path.
  void ShowChangedLocked();
  void ToggleFullscreenLocked();
  bool OpenTexturePath(std::string& error);
  void ShowTexture();
  void DrawTexture();

  // The window surface, fetched again when SDL replaced it; false without one.
  bool AcquireSurface();
  void RepaintSurface();
  // True when X events were read meanwhile (x11::SurfacePut::Send).
  bool SendSpans(const std::vector<Span>& spans);
  // Scales an output span of the picture into the surface (or the staging surface).
  SDL_Rect ScaleSpan(const Span& out);

  // The largest whole multiple of 640 x 480 that fits the display's usable area
  // with the window's frame.
  void FitToDisplay();
  // Moves the shown window (and, with `shrink`, makes it smaller) so that it lies
  // with its frame inside the usable area of `display`.
  void KeepOnDisplay(int display, bool shrink);
  bool Fullscreen() const;

  Path path_ = Path::Surface;
  HostSettings start_;      // the size, place and fullscreen to open with
  bool sizeAsked_ = false;  // the size is the player's --size, not a remembered one
  // Fullscreen without a window manager: the window covers the display, and goes
  // back to `windowed_` (position and size) after.
  bool coveringDisplay_ = false;
  SDL_Rect windowed_{};
  ScaleMode scaleMode_ = ScaleMode::Sharp;
  SDL_Window* window_ = nullptr;

  // Texture path.
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  SDL_Texture* enlarged_ = nullptr;  // the sharp path's page at whole multiples
  bool textureAsked_ = false;        // --test-present gl: the renderer draws, nearest

  // Surface path.
  SDL_Surface* surface_ = nullptr;  // owned by the window
  // When the window's pixels are no 8-bit-a-channel 32-bit format: scaled here first.
  SDL_Surface* staging_ = nullptr;
  Geometry geometry_;    // of the picture the surface shows
  x11::SurfacePut put_;  // sends the changed rectangles where X11 lets it
  PageScaler scaler_;
  std::vector<Span> changed_;
  std::vector<SDL_Rect> rects_;

  page::PageImage image_;
  page::Overlay overlay_;
  page::OverlaidPage overlaid_{page::PageImage::Format::kArgb};
  const uint32_t* shown_ = nullptr;  // the pixels scaled: the page, or the page overlaid
  std::atomic<uint64_t> converted_{0}, presented_{0}, sentRects_{0}, sentPixels_{0};
  // Held by every method that touches the window surface, the picture or the image:
  // frames come from the main thread or the game thread.
  mutable std::mutex mutex_;
};

}  // namespace krox::desktop
