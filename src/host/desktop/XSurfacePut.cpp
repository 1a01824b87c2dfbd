// The window surface's rectangles as XPutImage requests on SDL's own connection.
#include "host/desktop/XSurfacePut.h"

#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11) && defined(KROX_HAVE_X11)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#define KROX_X_PUT 1
#endif

namespace krox::desktop {

#ifdef KROX_X_PUT
// The display and window are borrowed from SDL; the GC and the image wrapper are owned here. A
// non-null gc is what ready() reports, so it is created last, when all else has succeeded.
struct XSurfacePut::State {
  Display* display = nullptr;
  Window window = 0;
  GC gc = nullptr;
  XImage* image = nullptr;  // wraps the surface's pixels, which it does not own
  // The surface last taken (or refused): its pixels, size and pitch.
  const void* pixels = nullptr;
  int width = 0, height = 0, pitch = 0;

  // Leaves the remembered pixels, size and pitch alone, so that Attach still recognises the
  // surface. XDestroyImage would free the data as well, hence the null before it.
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

namespace {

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

XSurfacePut::XSurfacePut() : state_(std::make_unique<State>()) {}
XSurfacePut::~XSurfacePut() = default;

bool XSurfacePut::Attach(SDL_Window* window, SDL_Surface* surface) {
  State& s = *state_;
  // An unchanged surface gets the earlier answer, a refusal included, without asking the server
  // again.
  if (surface && surface->pixels == s.pixels && surface->w == s.width && surface->h == s.height &&
      surface->pitch == s.pitch)
    return ready();
  // Must come before s.display is overwritten, since the old GC is freed on the old display.
  s.Release();
  // Recorded ahead of the checks, so that a refused surface is remembered too.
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
  s.display = info.info.x11.display;
  s.window = info.info.x11.window;
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(s.display, s.window, &attributes) ||
      !TakesXrgbWords(s.display, attributes.visual, attributes.depth))
    return false;
  // Copies no pixels: each later put reads what the surface holds at that moment, so its memory
  // must outlive the image.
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

bool XSurfacePut::ready() const { return state_->gc != nullptr; }

// Call only while ready() is true, as the image is used unchecked.
bool XSurfacePut::Send(const SDL_Rect* rects, int count) {
  State& s = *state_;
  const SDL_Rect whole{0, 0, s.image->width, s.image->height};
  for (int i = 0; i < count; ++i) {
    SDL_Rect r{};
    // Clips to the image, so no put reads outside the pixels: at width 640, x 630 with w 20 leaves
    // w 10. Rectangles wholly outside are skipped.
    if (!SDL_IntersectRect(&rects[i], &whole, &r)) continue;
    XPutImage(s.display, s.window, s.gc, s.image, r.x, r.y, r.x, r.y, static_cast<unsigned>(r.w),
              static_cast<unsigned>(r.h));
  }
  XFlush(s.display);
  // Counts the events in Xlib's queue without reading the connection.
  return XQLength(s.display) > 0;
}
#else
struct XSurfacePut::State {};
XSurfacePut::XSurfacePut() : state_(std::make_unique<State>()) {}
XSurfacePut::~XSurfacePut() = default;
bool XSurfacePut::Attach(SDL_Window*, SDL_Surface*) { return false; }
bool XSurfacePut::ready() const { return false; }
bool XSurfacePut::Send(const SDL_Rect*, int) { return false; }
#endif

}  // namespace krox::desktop
