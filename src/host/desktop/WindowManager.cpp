// The EWMH check on X11: the root window names a check window, which names itself;
// fitting a window with its frame into a display.
#include "host/desktop/WindowManager.h"

#include <algorithm>

#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11) && defined(KROX_HAVE_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#define KROX_CHECK_X11 1
#endif

namespace krox::desktop {

#ifdef KROX_CHECK_X11
namespace {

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

}  // namespace
#endif

bool FullscreenManaged(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
#ifdef KROX_CHECK_X11
  Display* display = info.info.x11.display;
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
#else
  return true;
#endif
}

SDL_Rect FitInto(SDL_Rect window, const WindowFrame& frame, const SDL_Rect& usable, bool shrink,
                 int minW, int minH) {
  const int roomW = usable.w - frame.left - frame.right;
  const int roomH = usable.h - frame.top - frame.bottom;
  if (shrink) {
    window.w = std::max(std::min(window.w, roomW), minW);
    window.h = std::max(std::min(window.h, roomH), minH);
  }
  const int outerW = window.w + frame.left + frame.right;
  const int outerH = window.h + frame.top + frame.bottom;
  // Off the right or lower edge: moved back; then off the left or upper edge (a
  // window larger than the display keeps its title bar on it).
  window.x = std::max(std::min(window.x, usable.x + usable.w - outerW), usable.x);
  window.y = std::max(std::min(window.y, usable.y + usable.h - outerH), usable.y);
  return window;
}

}  // namespace krox::desktop
