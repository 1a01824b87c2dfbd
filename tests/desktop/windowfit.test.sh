#!/bin/bash
# The first window is the largest whole multiple of 640 x 480 that fits the screen's
# usable area with the window manager's frame: 640 x 480 on a 1000-pixel-high screen
# under openbox (1280 x 960 and a title bar would run off it), 1280 x 960 where it fits.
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
echo "windowfit: ok"
