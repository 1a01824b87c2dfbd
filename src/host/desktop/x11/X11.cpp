// SPDX-License-Identifier: GPL-2.0-or-later
// The desktop's Xlib code: SDL's X connection, the error handler, the EWMH check and
// the window surface's rectangles as XPutImage requests on SDL's own connection.
#include "host/desktop/x11/X11.h"

#include <SDL_syswm.h>

#include <atomic>
#include <cstdio>

#if defined(SDL_VIDEO_DRIVER_X11) && defined(KROX_HAVE_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>
#define KROX_X11 1
#endif

namespace krox::desktop::x11 {

#ifdef KROX_X11
namespace {

// The handler that was there before ours: SDL's, which restores the display's mode
// and hands on to Xlib's, which ends the program.
XErrorHandler sdlErrorHandler = nullptr;

// Errors of the requests this unit makes, and of windows or drawables already gone
// (the window while the program quits), are told on standard error and the program
// goes on; every other error goes on to SDL's handler.
int LogXError(Display* display, XErrorEvent* error) {
  switch (error->request_code) {
    case X_PutImage:
    case X_CreateGC:
    case X_FreeGC:
    case X_GetWindowAttributes:
    case X_GetProperty: break;
    default:
      if (error->error_code != BadWindow && error->error_code != BadDrawable && sdlErrorHandler)
        return sdlErrorHandler(display, error);
  }
  char text[256] = "";
  XGetErrorText(display, error->error_code, text, sizeof text);
  std::fprintf(stderr, "krox: X error ignored: %s (request %d.%d, resource 0x%lx)\n", text,
               error->request_code, error->minor_code, error->resourceid);
  return 0;
}

// SDL's connection, fetched once: the program has one window on one display.
std::atomic<Display*> sdlDisplay{nullptr};

Display* XDisplayOf(SDL_Window* window) {
  if (Display* display = sdlDisplay.load(std::memory_order_acquire)) return display;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
    return nullptr;
  sdlDisplay.store(info.info.x11.display, std::memory_order_release);
  return info.info.x11.display;
}

// Events Xlib read off the connection already, counted under the display's lock (the
// presenter's thread and the event loop's share the connection).
bool Queued(Display* display) {
  XLockDisplay(display);
  const bool queued = XEventsQueued(display, QueuedAlready) > 0;
  XUnlockDisplay(display);
  return queued;
}

// The window named by `window`'s _NET_SUPPORTING_WM_CHECK property, or None.
Window CheckWindow(Display* display, Window window, Atom check) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  Window named = None;
  if (XGetWindowProperty(display, window, check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                         &after, &data) == Success &&
      type == XA_WINDOW && format == 32 && count == 1 && data) {
    named = *reinterpret_cast<Window*>(data);
  }
  if (data) XFree(data);
  return named;
}

// Ignores the error of a check window that vanished between the two reads.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

// Whether pixels of `depth` on `visual` are 32-bit words of 0x..RRGGBB.
bool TakesXrgbWords(Display* display, const Visual* visual, int depth) {
  if (depth != 24 && depth != 32) return false;
  if (visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00 || visual->blue_mask != 0xFF)
    return false;
  int count = 0;
  XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
  bool words = false;
  for (int i = 0; i < count; ++i)
    if (formats[i].depth == depth) words = formats[i].bits_per_pixel == 32;
  if (formats) XFree(formats);
  return words;
}

}  // namespace

void InitThreads() { XInitThreads(); }

void LogErrors() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && SDL_strcmp(driver, "x11") == 0 && !sdlErrorHandler)
    sdlErrorHandler = XSetErrorHandler(LogXError);
}

void* DisplayOf(SDL_Window* window) { return XDisplayOf(window); }

int ConnectionFd(void* display) { return ConnectionNumber(static_cast<Display*>(display)); }

bool EventsQueued(void* display) { return Queued(static_cast<Display*>(display)); }

void Settle(SDL_Window* window) {
  if (Display* display = XDisplayOf(window)) XSync(display, False);
}

bool FullscreenManaged(SDL_Window* window) {
  Display* display = XDisplayOf(window);
  if (!display) return true;
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  const Window root = DefaultRootWindow(display);
  const Window named = CheckWindow(display, root, check);
  if (named == None) return false;
  XSync(display, False);
  const auto previous = XSetErrorHandler(IgnoreError);
  const Window self = CheckWindow(display, named, check);
  XSync(display, False);
  XSetErrorHandler(previous);
  return self == named;
}

struct SurfacePut::State {
  Display* display = nullptr;
  Window window = 0;
  GC gc = nullptr;
  XImage* image = nullptr;  // wraps the surface's pixels, which it does not own
  // The surface last taken (or refused): its pixels, size and pitch.
  const void* pixels = nullptr;
  int width = 0, height = 0, pitch = 0;

  void Release() {
    if (image) {
      image->data = nullptr;  // the pixels belong to SDL
      XDestroyImage(image);
      image = nullptr;
    }
    if (gc) XFreeGC(display, gc);
    gc = nullptr;
  }
  ~State() { Release(); }
};

SurfacePut::SurfacePut() : state_(std::make_unique<State>()) {}
SurfacePut::~SurfacePut() = default;

bool SurfacePut::Attach(SDL_Window* window, SDL_Surface* surface) {
  State& s = *state_;
  if (surface && surface->pixels == s.pixels && surface->w == s.width && surface->h == s.height &&
      surface->pitch == s.pitch)
    return ready();
  s.Release();
  s.pixels = surface ? surface->pixels : nullptr;
  s.width = surface ? surface->w : 0;
  s.height = surface ? surface->h : 0;
  s.pitch = surface ? surface->pitch : 0;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!surface || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
    return false;
  if (surface->format->BytesPerPixel != 4 || surface->format->Rmask != 0xFF0000 ||
      surface->format->Gmask != 0xFF00 || surface->format->Bmask != 0xFF)
    return false;
  s.display = XDisplayOf(window);
  s.window = info.info.x11.window;
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(s.display, s.window, &attributes) ||
      !TakesXrgbWords(s.display, attributes.visual, attributes.depth))
    return false;
  s.image =
      XCreateImage(s.display, attributes.visual, static_cast<unsigned>(attributes.depth), ZPixmap,
                   0, static_cast<char*>(surface->pixels), static_cast<unsigned>(surface->w),
                   static_cast<unsigned>(surface->h), 32, surface->pitch);
  if (!s.image) return false;
  // The words lie in this machine's byte order; Xlib swaps where the server's differs.
  s.image->byte_order = SDL_BYTEORDER == SDL_BIG_ENDIAN ? MSBFirst : LSBFirst;
  s.gc = XCreateGC(s.display, s.window, 0, nullptr);
  if (!s.gc) {
    s.Release();
    return false;
  }
  return true;
}

bool SurfacePut::ready() const { return state_->gc != nullptr; }

bool SurfacePut::Send(const SDL_Rect* rects, int count) {
  State& s = *state_;
  const SDL_Rect whole{0, 0, s.image->width, s.image->height};
  for (int i = 0; i < count; ++i) {
    SDL_Rect r{};
    if (!SDL_IntersectRect(&rects[i], &whole, &r)) continue;
    XPutImage(s.display, s.window, s.gc, s.image, r.x, r.y, r.x, r.y, static_cast<unsigned>(r.w),
              static_cast<unsigned>(r.h));
  }
  XFlush(s.display);
  return Queued(s.display);
}
#else
void InitThreads() {}
void LogErrors() {}
void* DisplayOf(SDL_Window*) { return nullptr; }
int ConnectionFd(void*) { return -1; }
bool EventsQueued(void*) { return false; }
void Settle(SDL_Window*) {}
bool FullscreenManaged(SDL_Window*) { return true; }
struct SurfacePut::State {};
SurfacePut::SurfacePut() : state_(std::make_unique<State>()) {}
SurfacePut::~SurfacePut() = default;
bool SurfacePut::Attach(SDL_Window*, SDL_Surface*) { return false; }
bool SurfacePut::ready() const { return false; }
bool SurfacePut::Send(const SDL_Rect*, int) { return false; }
#endif

}  // namespace krox::desktop::x11
