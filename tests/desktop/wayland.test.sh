#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# krox under a Wayland compositor: Debian's weston, its output a window on a private
# Xvfb (its headless back end offers no seat, without which SDL's Wayland driver
# cannot start). krox is told of Wayland only (no DISPLAY), draws through SDL's
# renderer (a Wayland window has no framebuffer of its own), shows the main screen,
# and ends with 0 on SIGTERM, its top ten saved.
source "$(dirname "$0")/xvfb.sh"
need weston convert xwd
cd "$work"
start_xvfb 1400x1100
runtime="$work/xdg-runtime"
mkdir -m 700 "$runtime"
XDG_RUNTIME_DIR="$runtime" weston --backend=x11-backend.so --socket=krox-test --use-pixman \
  --width=1280 --height=1024 --no-config >"$work/weston.log" 2>&1 &
westonPid=$!
trap 'kill "$westonPid" 2>/dev/null || true; cleanup' EXIT
wait_until "weston did not start: $(tail -3 "$work/weston.log")" [ -S "$runtime/krox-test" ]

# The page's colours in the compositor's picture: the top ten's light yellow and the
# windows' cyan frames, in areas as large as the window shows them.
colourCount() { convert "$1" -fill black +opaque "$2" -fill white -opaque "$2" -format '%[fx:int(mean*w*h)]' info:; }
shows_main_screen() {
  xwd -root -silent | convert xwd:- "$work/screen.png" || return 1
  [ "$(colourCount "$work/screen.png" '#FFFFAA')" -gt 100000 ] &&
    [ "$(colourCount "$work/screen.png" '#00AAAA')" -gt 20000 ]
}
env -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=krox-test SDL_AUDIODRIVER=dummy \
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
  "$KROX_BIN/krox" --skip-intro --test-stats "$work/stats" >"$work/krox.out" 2>&1 &
kroxPid=$!
drew() { grep -qs '^presented [1-9]' "$work/stats"; }
wait_until "krox drew nothing on Wayland: $(cat "$work/krox.out")" drew
wait_until "the compositor does not show krox's main screen" shows_main_screen
[ -n "${KROX_TEST_KEEP:-}" ] && cp "$work/screen.png" "$KROX_TEST_KEEP-wayland.png"
kill -TERM "$kroxPid"
wait_krox
[ "$rc" -eq 0 ] || fail "exit $rc: $(cat "$work/krox.out")"
[ -s KROX.TOP ] || fail "the top ten was not saved"
echo "wayland: ok"
