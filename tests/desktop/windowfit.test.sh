#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The first window is the largest whole multiple of 640 x 480 that fits the screen's
# usable area with the window manager's frame: 640 x 480 on a 1000-pixel-high screen
# under openbox (1280 x 960 and a title bar would run off it), 1280 x 960 where it fits.
# A remembered place and size that would put part of the window off the screen are
# moved, and shrunk, until the window with its frame lies on it.
source "$(dirname "$0")/xvfb.sh"
need xwininfo openbox
cd "$work"
size() { xwininfo -id "$window" | awk '/Width/ {w = $2} /Height/ {print w "x" $2}'; }
# The window's frame, as the window manager reports it (left, right, top, bottom).
frame() { xprop -id "$window" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ' '; }

for case in 1280x1000:640x480 1400x1100:1280x960; do
  screen=${case%:*} expected=${case#*:}
  start_xvfb "$screen"
  start_wm
  start_krox
  sleep 1
  [ "$(size)" = "$expected" ] || fail "on a $screen screen with openbox the first window is $(size), not $expected"
  IFS=, read -r _ _ top bottom < <(frame)
  [ $((${expected#*x} + top + bottom)) -le "${screen#*x}" ] || fail "the window and its frame ($top + $bottom) run off the $screen screen"
  close_window "$window"
  wait_krox
  kill "$wmPid" "$xvfbPid" 2>/dev/null || true
  wait "$wmPid" "$xvfbPid" 2>/dev/null || true
  wmPid="" xvfbPid=""
  rm -rf "$XDG_CONFIG_HOME"
done
# Remembered 1280 x 960 at y = 100 on a 1600 x 1000 screen: the lower 60 px (and the
# frame) would lie off it.
geometry() { xwininfo -id "$window" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
  /Width/ {w = $2} /Height/ {print w "x" $2 "+" x "+" y}'; }
remember() { mkdir -p "$XDG_CONFIG_HOME/krox"; printf '[window]\nwidth=1280\nheight=960\nx=%s\ny=100\n' "$1" >"$XDG_CONFIG_HOME/krox/krox.ini"; }
start_xvfb 1600x1000
remember 0
start_krox
wait_until "the remembered window stays off the screen: $(geometry)" test "$(geometry)" = 1280x960+0+40
close_window "$window"
wait_krox
# Off the right edge too, with openbox's frame: moved and shrunk to fit whole.
remember 500
start_wm
start_krox
inside() {
  local w h x y left right top bottom
  IFS=x+ read -r w h x y < <(geometry)
  IFS=, read -r left right top bottom < <(frame)
  [ -n "$bottom" ] && [ $((y - top)) -ge 0 ] && [ $((y + h + bottom)) -le 1000 ] && [ $((x - left)) -ge 0 ] &&
    [ $((x + w + right)) -le 1600 ]
}
wait_until "the remembered window with openbox's frame is not on the screen: $(geometry) frame $(frame)" inside
close_window "$window"
wait_krox
echo "windowfit: ok"
