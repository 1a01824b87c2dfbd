#!/bin/bash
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
for text in "${broken[@]}" binary folder; do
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
  [ "$text" = folder ] && continue
  grep -qx '\[window\]' "$ini" && grep -qx 'width=1280' "$ini" || fail "krox.ini was not replaced ($text): $(cat "$ini")"
done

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
