// The X error handler, with Xlib where the build has it.
#include "host/desktop/XErrors.h"

#include <SDL_syswm.h>

#include <cstdio>

#if defined(SDL_VIDEO_DRIVER_X11) && defined(KROX_HAVE_X11)
#include <X11/Xlib.h>
#define KROX_X_ERRORS 1
#endif

namespace krox::desktop {

#ifdef KROX_X_ERRORS
namespace {

// Xlib ignores the return value; it is returning at all that lets the process go on.
int LogXError(Display* display, XErrorEvent* error) {
  char text[256] = "";
  XGetErrorText(display, error->error_code, text, sizeof text);
  std::fprintf(stderr, "krox: X error ignored: %s (request %d.%d, resource 0x%lx)\n", text,
               error->request_code, error->minor_code, error->resourceid);
  return 0;
}

Display* XDisplayOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  // A null result, for no window or one outside X11, makes SettleX do nothing.
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
    return nullptr;
  return info.info.x11.display;
}

}  // namespace

void InitXThreads() { XInitThreads(); }

void LogXErrors() {
  const char* driver = SDL_GetCurrentVideoDriver();
  // The driver name is null until SDL's video is up, and then no handler is installed. The handler
  // is process-wide, so it also covers errors from SDL's own requests.
  if (driver && SDL_strcmp(driver, "x11") == 0) XSetErrorHandler(LogXError);
}

void SettleX(SDL_Window* window) {
  // False keeps the events that arrive meanwhile in the queue for SDL.
  if (Display* display = XDisplayOf(window)) XSync(display, False);
}
#else
void InitXThreads() {}
void LogXErrors() {}
void SettleX(SDL_Window*) {}
#endif

}  // namespace krox::desktop
