#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# krox on an X screen of 16 bits a pixel: the window's pixels are no 32-bit words, so
# the changed rectangles go through SDL's conversion instead of straight XPutImage
# requests; the window shows the main screen, a menu opened by its key and the main
# screen again, with each colour rounded to the screen's bits only.
source "$(dirname "$0")/xvfb.sh"
need convert compare xwd xwininfo
cd "$work"
start_xvfb 1280x1024 16
[ "$(xwininfo -root | awk '/Depth:/ { print $2 }')" = 16 ] || skip "Xvfb gave no 16-bit screen"
shotFuzz=5
start_krox SDL_AUDIODRIVER=dummy
wait_for_main_screen . "the 16-bit window does not show the main screen"
# The Datei menu, as the runner draws it (from the copy the main screen was drawn from).
printf 'wait 1500\nkey Alt-D\nwait 500\nshot %s\n' "$work/menu.png" |
  "$headless" --skip-intro --dir "$work/main-screen/dir" >/dev/null || fail "krox-headless did not draw the menu"
xdotool key --window "$window" alt+d
wait_for_screen "$work/menu.png" "rectangle 3,76 315,330" "the 16-bit window does not show the open menu" "300 500"
close_window "$window"
wait_krox
[ "$rc" -eq 0 ] || fail "exit $rc: $(cat "$work/krox.out")"
[ ! -s "$work/krox.out" ] || fail "krox said: $(cat "$work/krox.out")"
echo "depth16: ok"
