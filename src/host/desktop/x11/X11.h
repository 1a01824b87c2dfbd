// SPDX-License-Identifier: GPL-2.0-or-later
// Everything the desktop does with Xlib, in this one unit (X11.cpp): the X
// connection SDL's window uses, its error handler, the fullscreen check and the
// pixels put straight to the window. Where the build has no Xlib or the video
// driver is not X11, each answers "no X" and the caller keeps SDL's way.
#pragma once
#include <SDL.h>

#include <memory>

namespace krox::desktop::x11 {

// Lets threads share an X connection; before any other Xlib call (SDL's too).
void InitThreads();
// Installs the handler that writes one line per error on standard error and goes
// on. Call once SDL's video is up (where there is no X11, nothing happens).
void LogErrors();

// The X connection of `window`, fetched from SDL; nullptr where it has none.
void* DisplayOf(SDL_Window* window);
// The connection's file descriptor.
int ConnectionFd(void* display);
// Whether Xlib has read events off the connection already (a poll no longer sees them).
bool EventsQueued(void* display);
// Waits until the X server has handled every request sent so far on `window`'s
// display, so that whatever was sent before reaches the window before it goes.
void Settle(SDL_Window* window);
// Whether a window manager that announces itself by the EWMH check window runs on
// `window`'s X display; true on every other desktop.
bool FullscreenManaged(SDL_Window* window);

// Sends changed rectangles of the window surface to the X server with plain
// XPutImage requests and a flush, never waiting for the server. SDL's own update
// puts the rectangles through shared memory and then waits for a round trip
// (XSync) on every frame, so that it may reuse that memory; a frame of a few small
// rectangles is cheaper copied into the request stream. Without X11 (Wayland, a
// build without Xlib) or with a window whose pixels are no 32-bit xRGB, it stays
// unready and the caller keeps SDL's path.
class SurfacePut {
 public:
  SurfacePut();
  ~SurfacePut();
  SurfacePut(const SurfacePut&) = delete;
  SurfacePut& operator=(const SurfacePut&) = delete;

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

}  // namespace krox::desktop::x11
