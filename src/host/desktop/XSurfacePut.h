// Sends changed rectangles of the window surface to the X server with plain
// XPutImage requests and a flush, never waiting for the server. SDL's own update
// puts the rectangles through shared memory and then waits for a round trip
// (XSync) on every frame, so that it may reuse that memory; a frame of a few small
// rectangles is cheaper copied into the request stream. Without X11 (Wayland, a
// build without Xlib) or with a window whose pixels are no 32-bit xRGB, it stays
// unready and the caller keeps SDL's path.
#pragma once
#include <SDL.h>

#include <memory>

namespace krox::desktop {

class XSurfacePut {
 public:
  XSurfacePut();
  ~XSurfacePut();
  XSurfacePut(const XSurfacePut&) = delete;
  XSurfacePut& operator=(const XSurfacePut&) = delete;

  // Takes `surface`, the window's surface of 0xAARRGGBB words, as the pixels to send
  // from (again only when its pixels moved); false (and unready) where that cannot
  // be done, or for no surface.
  bool Attach(SDL_Window* window, SDL_Surface* surface);
  bool ready() const;
  // Queues the rectangles (in surface coordinates) and flushes the connection. Any
  // thread (Xlib locks the connection). True when Xlib read events off the
  // connection meanwhile (it does while a full socket makes it wait), which a
  // poll of the connection would no longer see.
  bool Send(const SDL_Rect* rects, int count);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace krox::desktop
