// SPDX-License-Identifier: GPL-2.0-or-later
/* Key to screen from outside: sends a key through XTest and reads the window back
   until the picture changes, as a player's eye would see it; two keys alternate
   (one undoes the other: "a" and BackSpace, Down and Up).
     key_to_screen WINDOW-ID KEY1 KEY2 COUNT [PAUSE-MS]
   First, untimed, each key once with a read of the whole window before and after:
   the box where they change the picture. Then COUNT timed presses, each followed by
   reads of that box only; prints one line per press, the microseconds from sending
   the key to the first read that differs ("timeout" after a second). */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

typedef struct {
  int x, y, w, h;
} Box;

static double NowUs(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

static void SleepMs(int ms) {
  struct timespec t = {ms / 1000, (long)(ms % 1000) * 1000000L};
  nanosleep(&t, NULL);
}

static XImage* Grab(Display* d, Window w, Box b) {
  return XGetImage(d, w, b.x, b.y, (unsigned)b.w, (unsigned)b.h, AllPlanes, ZPixmap);
}

static int Same(XImage* a, XImage* b) {
  return a && b && a->bytes_per_line == b->bytes_per_line && a->height == b->height &&
         memcmp(a->data, b->data, (size_t)a->bytes_per_line * a->height) == 0;
}

/* Grows `box` by the pixels in which the two whole-window pictures differ. */
static void AddChange(XImage* a, XImage* b, Box* box) {
  int x0 = box->w ? box->x : a->width, y0 = box->w ? box->y : a->height;
  int x1 = box->w ? box->x + box->w - 1 : -1, y1 = box->w ? box->y + box->h - 1 : -1;
  for (int y = 0; y < a->height; ++y)
    for (int x = 0; x < a->width; ++x)
      if (XGetPixel(a, x, y) != XGetPixel(b, x, y)) {
        if (x < x0) x0 = x;
        if (x > x1) x1 = x;
        if (y < y0) y0 = y;
        if (y > y1) y1 = y;
      }
  if (x1 >= x0) *box = (Box){x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

static void Press(Display* d, KeyCode code) {
  XTestFakeKeyEvent(d, code, True, 0);
  XTestFakeKeyEvent(d, code, False, 0);
  XFlush(d);
}

int main(int argc, char** argv) {
  if (argc < 5) {
    fprintf(stderr, "usage: key_to_screen WINDOW-ID KEY1 KEY2 COUNT [PAUSE-MS]\n");
    return 64;
  }
  Display* d = XOpenDisplay(NULL);
  if (!d) {
    fprintf(stderr, "key_to_screen: no display\n");
    return 1;
  }
  int event, error, major, minor;
  if (!XTestQueryExtension(d, &event, &error, &major, &minor)) {
    fprintf(stderr, "key_to_screen: the X server has no XTest\n");
    return 1;
  }
  const Window w = (Window)strtoul(argv[1], NULL, 0);
  KeyCode keys[2];
  for (int i = 0; i < 2; ++i) {
    const KeySym sym = XStringToKeysym(argv[2 + i]);
    keys[i] = sym == NoSymbol ? 0 : XKeysymToKeycode(d, sym);
    if (!keys[i]) {
      fprintf(stderr, "key_to_screen: unknown key %s\n", argv[2 + i]);
      return 64;
    }
  }
  const int count = atoi(argv[4]);
  const int pause = argc > 5 ? atoi(argv[5]) : 150;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(d, w, &attributes)) {
    fprintf(stderr, "key_to_screen: no window %s\n", argv[1]);
    return 1;
  }
  const Box whole = {0, 0, attributes.width, attributes.height};

  Box box = {0, 0, 0, 0};
  for (int i = 0; i < 2; ++i) {
    XImage* before = Grab(d, w, whole);
    Press(d, keys[i]);
    SleepMs(400);
    XImage* after = Grab(d, w, whole);
    if (before && after) AddChange(before, after, &box);
    if (before) XDestroyImage(before);
    if (after) XDestroyImage(after);
  }
  if (box.w == 0) {
    fprintf(stderr, "key_to_screen: %s and %s change nothing on the screen\n", argv[2], argv[3]);
    return 1;
  }
  fprintf(stderr, "key_to_screen: watching %dx%d at (%d,%d)\n", box.w, box.h, box.x, box.y);

  for (int i = 0; i < count; ++i) {
    SleepMs(pause);
    XImage* reference = Grab(d, w, box);
    const double start = NowUs();
    Press(d, keys[i % 2]);
    double took = -1;
    while (NowUs() - start < 1e6) {
      XImage* now = Grab(d, w, box);
      const int same = Same(reference, now);
      if (now) XDestroyImage(now);
      if (!same) {
        took = NowUs() - start;
        break;
      }
    }
    if (reference) XDestroyImage(reference);
    if (took < 0) {
      printf("timeout\n");
    } else {
      printf("%.0f\n", took);
    }
    fflush(stdout);
  }
  XCloseDisplay(d);
  return 0;
}
