#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The window's settings survive a restart ($XDG_CONFIG_HOME/krox/krox.ini): its size
# and place as the player left them, and --size over the remembered size. A broken
# krox.ini (garbage, binary, a folder in its place) is reported on standard error
# and replaced by the defaults; the game starts all the same.
source "$(dirname "$0")/xvfb.sh"
need xwininfo
cd "$work"
ini="$XDG_CONFIG_HOME/krox/krox.ini"
geometry() { xwininfo -id "$window" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
  /Width/ {w = $2} /Height/ {print w "x" $2 "+" x "+" y}'; }
wait_geometry() {
  for _ in $(seq 50); do [ "$(geometry)" = "$1" ] && return 0; sleep 0.1; done
  fail "$2: the window is $(geometry), not $1"
}
start_xvfb
start_krox
wait_geometry 1280x960+0+32 "the first window"
xdotool windowsize "$window" 960 720 windowmove "$window" 50 60
wait_geometry 960x720+50+60 "resized and moved"
sleep 0.3
close_window "$window"
wait_krox
[ "$rc" = 0 ] || fail "exit $rc: $(cat krox.out)"
grep -qx 'width=960' "$ini" && grep -qx 'height=720' "$ini" && grep -qx 'x=50' "$ini" && grep -qx 'y=60' "$ini" ||
  fail "krox.ini: $(cat "$ini")"

start_krox
wait_geometry 960x720+50+60 "after a restart"
close_window "$window"
wait_krox
kroxArgs=(--size 800x600)
start_krox
wait_geometry 800x600+50+60 "--size over the remembered size"
close_window "$window"
wait_krox
kroxArgs=()
# A remembered size larger than the screen (the last run was on a bigger one) gives
# way to the size that fits.
printf '[window]\nwidth=2000\nheight=1500\nx=0\ny=0\n' >"$ini"
start_krox
wait_geometry 1280x960+0+32 "a remembered window larger than the screen"
close_window "$window"
wait_krox

# Broken files: each is reported, the window opens with the defaults, and the file
# holds the defaults after.
broken=("garbage, not a setting" "$(printf '[window]\nwidth=99999\nheight=5\n')")
for text in "${broken[@]}" binary; do
  rm -rf "$ini"
  case $text in
    binary) head -c 4096 /dev/urandom >"$ini" ;;
    folder) mkdir -p "$ini/inside" ;;
    *) printf '%s\n' "$text" >"$ini" ;;
  esac
  start_krox
  wait_geometry 1280x960+0+32 "with a broken krox.ini ($text)"
  close_window "$window"
  wait_krox
  [ "$rc" = 0 ] || fail "exit $rc with a broken krox.ini ($text): $(cat krox.out)"
  grep -q "krox.ini: .*the defaults replace it" krox.out || fail "the broken krox.ini ($text) was not reported: $(cat krox.out)"
  grep -qx '\[window\]' "$ini" && grep -qx 'width=1280' "$ini" || fail "krox.ini was not replaced ($text): $(cat "$ini")"
done

# The player's own krox.ini: read-only (its settings used), unreadable (mode 000;
# root reads it all the same, and it counts as read-only by its mode), a folder:
# reported once, never written, whatever the window did.
mine=$'# mine\n[window]\nwidth=800\nheight=600\nx=10\ny=20\n'
for mode in 0444 0000 folder; do
  rm -rf "$ini"
  if [ "$mode" = folder ]; then mkdir -p "$ini/inside"; else printf '%s' "$mine" >"$ini"; chmod "$mode" "$ini"; fi
  start_krox
  if [ "$mode" = folder ]; then expected=1280x960+0+32; else expected=800x600+10+20; fi
  # Unreadable by a player who is not root: the defaults.
  [ "$mode" = 0000 ] && [ "$(id -u)" != 0 ] && expected=1280x960+0+32
  wait_geometry "$expected" "krox.ini $mode"
  xdotool windowsize "$window" 960 720
  wait_geometry "960x720+${expected#*+}" "krox.ini $mode, resized"
  close_window "$window"
  wait_krox
  [ "$rc" = 0 ] || fail "exit $rc with krox.ini $mode: $(cat krox.out)"
  [ "$(grep -c "krox.ini" krox.out)" = 1 ] || fail "krox.ini $mode not reported once: $(cat krox.out)"
  grep -q "krox.ini.*\(read-only\|left as it is\)" krox.out || fail "krox.ini $mode: $(cat krox.out)"
  if [ "$mode" = folder ]; then
    [ -d "$ini/inside" ] || fail "the folder at krox.ini went"
  else
    [ "$(stat -c %a "$ini")" = "${mode#0}" ] || [ "$(stat -c %a "$ini")" = 0 ] || fail "krox.ini $mode: mode $(stat -c %a "$ini")"
    chmod 0600 "$ini"
    [ "$(cat "$ini")" = "$(printf '%s' "$mine")" ] || fail "krox.ini $mode was replaced: $(cat "$ini")"
  fi
  [ "$(ls -A "$XDG_CONFIG_HOME/krox")" = krox.ini ] || fail "left beside krox.ini: $(ls -A "$XDG_CONFIG_HOME/krox")"
done
rm -rf "$ini"

# A byte-order mark before the settings (some editors write one) is no fault.
printf '\xef\xbb\xbf[window]\nwidth=800\nheight=600\nx=10\ny=20\n' >"$ini"
start_krox
wait_geometry 800x600+10+20 "krox.ini with a byte-order mark"
close_window "$window"
wait_krox
grep -q "krox.ini" krox.out && fail "krox.ini with a byte-order mark was reported: $(cat krox.out)"
rm -f "$ini"

# With a window manager the window comes back where it was, restart after restart
# (not lower by its title bar each time).
if command -v openbox >/dev/null; then
  rm -rf "$ini"
  start_wm
  start_krox
  sleep 1
  xdotool windowmove "$window" 100 120
  sleep 0.5
  placed=$(geometry)
  close_window "$window"
  wait_krox
  for restart in 1 2; do
    start_krox
    wait_geometry "$placed" "with openbox, restart $restart"
    close_window "$window"
    wait_krox
  done
else
  echo "(openbox is not installed: the place under a window manager is left out)"
fi
echo "settings: ok"
