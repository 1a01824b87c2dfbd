#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Alt+Enter and F11 switch fullscreen on and off, without a window manager and (when
# openbox is installed) with one: the window covers the screen and back, the picture
# follows every size change (back in the window it is the same as before), and the
# mouse too (a click on the menu title "Datei" opens its menu, in fullscreen and after).
source "$(dirname "$0")/xvfb.sh"
need convert compare identify xwd xwininfo
cd "$work"
mkdir desk head
printf '%s\n' "wait 1500" "shot $work/head.png" "click 30 20" "wait 500" "shot $work/head-menu.png" |
  "$KROX_BIN/krox-headless" --skip-intro --dir "$work/head" >/dev/null
[ -s head-menu.png ] || fail "krox-headless wrote no screenshots"
stars="rectangle 3,76 315,330"
[ "$(differing head.png head-menu.png "$stars")" -gt 500 ] || fail "the headless click opened no menu"

# Room around the window for a window manager's frame.
start_xvfb 1400x1100
screen=$(xwininfo -root | awk '/Width/ {w = $2} /Height/ {print w "x" $2}')

# A click on "Datei" (page 30, 20) through the picture the window now shows opens the
# menu; Esc closes it again.
click_menu() {
  local w h pw ph
  read -r w h < <(window_size | tr x ' ')
  if [ $((w * 480)) -gt $((h * 640)) ]; then pw=$((h * 640 / 480)) ph=$h; else pw=$w ph=$((w * 480 / 640)); fi
  xdotool mousemove --window "$window" $(((w - pw) / 2 + 30 * pw / 640 + 1)) $(((h - ph) / 2 + 20 * ph / 350 + 1))
  # Held as a hand holds it: the game polls the button state.
  xdotool mousedown 1
  sleep 0.1
  xdotool mouseup 1
  # The pointer stands on the menu title; it is blanked too.
  wait_for_screen head-menu.png "$stars rectangle 28,18 45,40" "$1: the click on Datei did not open the menu"
  xdotool key Escape
  wait_for_screen head.png "$stars rectangle 0,0 639,34" "$1: Esc did not close the menu" "300 500"
}

# Toggles twice with key $1, checking the window's size and picture each time.
toggle_twice() {
  local before
  before=$(window_size)
  xdotool mousemove --window "$window" 300 500
  settled_page_shot "$work/before.png" "$stars"
  xdotool key "$1"
  wait_size "$screen" "$2 $1 in fullscreen"
  wait_for_screen "$work/before.png" "$stars" "$2 $1: the fullscreen picture differs" "300 500"
  click_menu "$2 $1 in fullscreen"
  # (The menu title looks a little different once its menu has been open.)
  settled_page_shot "$work/before.png" "$stars"
  xdotool key "$1"
  wait_size "$before" "$2 $1 after fullscreen"
  wait_for_screen "$work/before.png" "$stars" "$2 $1: the picture differs after fullscreen" "300 500"
  click_menu "$2 $1 after fullscreen"
}

cd desk
start_krox
cd ..
wait_for_screen head.png "$stars" "" "300 500"
toggle_twice alt+Return "without a window manager:"
toggle_twice F11 "without a window manager:"
close_window "$window"
wait_krox
[ "$rc" -eq 0 ] || fail "exit $rc"

# In a brand-new Debian root under a full parallel test run, openbox on this display
# has been seen to manage no window at all (not even a probe of its own) for minutes:
# that part is then left out, as when openbox is missing.
if command -v openbox >/dev/null && start_wm optional; then
  framed() { [[ "$(xprop -id "$window" _NET_FRAME_EXTENTS 2>&1 || true)" == *"="* ]]; }
  cd desk
  start_krox
  cd ..
  # Placed by the window manager: it has put its frame around the window.
  wait_until "openbox did not frame the window" framed
  wait_for_screen head.png "$stars" "" "300 500"
  toggle_twice alt+Return "with openbox:"
  toggle_twice F11 "with openbox:"
  close_window "$window"
  wait_krox
  [ "$rc" -eq 0 ] || fail "exit $rc"
else
  echo "(openbox is not installed: the part with a window manager is left out)"
fi
echo "fullscreen: ok"
