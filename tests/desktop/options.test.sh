#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# krox's command line through the real program: --help and --version (no display
# needed), wrong command lines refused with exit 64 and a line on standard error,
# and each option tried once in a window under Xvfb.
source "$(dirname "$0")/xvfb.sh"
need convert compare identify xwd xwininfo
cd "$work"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$KROX_BIN/CMakeCache.txt")

help=$(env -u DISPLAY "$KROX_BIN/krox" --help) || fail "--help: exit $?"
for option in --help --version --fullscreen --window --size --scale --dir --skip-intro --adapter --no-sound --lang \
  --test-present --test-busy-loop --test-input-log --test-stats --test-latency-log --test-virtual-pad; do
  [ "$(grep -c -- "^  $option " <<<"$help")" = 1 ] || fail "--help has no line of its own for $option"
done
for key in PrintScreen Pause Ctrl+Alt+Up/Down/M "Alt+Enter, F11"; do
  grep -qF -- "$key" <<<"$help" || fail "--help does not name the key $key"
done
[ "$(env -u DISPLAY "$KROX_BIN/krox" --version)" = "krox $version" ] || fail "--version: $("$KROX_BIN/krox" --version)"

for args in "--bogus" "--size 5x5" "--size 800" "--scale blurry" "--adapter cgb" "--dir" "--fullscreen=1" \
  "--test-present vulkan" "game.xrl"; do
  code=0
  # shellcheck disable=SC2086
  "$KROX_BIN/krox" $args >out.txt 2>err.txt || code=$?
  [ "$code" = 64 ] || fail "krox $args: exit $code, not 64"
  [ ! -s out.txt ] || fail "krox $args wrote to standard output: $(cat out.txt)"
  [ "$(wc -l <err.txt)" = 1 ] && grep -q '^krox: ' err.txt || fail "krox $args: no one-line reason: $(cat err.txt)"
done

mkdir head
printf '%s\n' "wait 1500" "shot $work/head.png" | "$KROX_BIN/krox-headless" --skip-intro --dir "$work/head" >/dev/null
[ -s head.png ] || fail "krox-headless wrote no screenshot"
stars="rectangle 3,76 315,330"
start_xvfb
size() { xwininfo -id "$window" | awk '/Width/ {w = $2} /Height/ {print w "x" $2}'; }
colours() { xwd -silent -id "$window" | convert xwd:- -format %k info:; }
ini="$XDG_CONFIG_HOME/krox/krox.ini"
# The pointer leaves the place where the next window opens, so that parking it there
# moves it (a pointer that stands still in a new window is not seen by the game).
away() { xdotool mousemove 0 0; }
# Once the game runs, the pointer moves in the window: a move that comes before the
# game has reset its mouse driver at start-up is undone by the reset.
settle() {
  sleep 1
  xdotool mousemove --window "$window" 10 10
}

# --size; --scale: sharp scaling blends the edges between pixels at 800 x 600, nearest
# shows the 16 colours of the page only (and is remembered); --no-sound opens no
# device (SDL's disk driver would write the file); --adapter ega.
mkdir desk && cd desk
kroxArgs=(--size 800x600)
away
start_krox
settle
wait_for_screen ../head.png "$stars" "--size 800x600: not the main screen" "300 500"
[ "$(size)" = 800x600 ] || fail "--size 800x600 gave a $(size) window"
[ "$(colours)" -gt 16 ] || fail "sharp scaling at 800 x 600 blends nothing"
close_window "$window"
wait_krox
kroxArgs=(--scale nearest --no-sound --adapter ega)
away
start_krox SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw"
settle
wait_for_screen ../head.png "$stars" "--adapter ega: not the main screen" "300 500"
[ "$(size)" = 800x600 ] || fail "the remembered size 800x600 gave a $(size) window"
[ "$(colours)" -le 16 ] || fail "--scale nearest blends: $(colours) colours"
close_window "$window"
wait_krox
[ "$rc" = 0 ] || fail "exit $rc: $(cat "$work/krox.out")"
[ ! -s "$work/audio.raw" ] || fail "--no-sound opened the sound device"
grep -qx 'scale=nearest' "$ini" || fail "--scale nearest is not remembered: $(cat "$ini")"
cd ..

# --fullscreen covers the screen (no window manager: the window itself); --window
# then opens the remembered window instead of the remembered fullscreen.
mkdir full && cd full
kroxArgs=(--fullscreen)
away
start_krox
settle
for _ in $(seq 50); do [ "$(size)" = 1280x1024 ] && break; sleep 0.1; done
[ "$(size)" = 1280x1024 ] || fail "--fullscreen gave a $(size) window"
close_window "$window"
wait_krox
grep -qx 'fullscreen=1' "$ini" || fail "fullscreen is not remembered: $(cat "$ini")"
kroxArgs=(--window)
away
start_krox
settle
sleep 1
[ "$(size)" = 800x600 ] || fail "--window gave a $(size) window, not the remembered 800x600"
close_window "$window"
wait_krox
cd ..

# --dir plays there, not in the current folder; --skip-intro leaves the start screen
# out (the folder has no pictures).
mkdir play elsewhere && cd elsewhere
kroxArgs=(--dir "$work/play" --skip-intro)
away
kroxIntro=1 start_krox
settle
wait_for_screen ../head.png "$stars" "--skip-intro: not the main screen" "300 500"
close_window "$window"
wait_krox
[ -f "$work/play/KROX.TOP" ] || fail "--dir: the top ten was not saved there"
[ -z "$(ls -A)" ] || fail "--dir: krox wrote into the current folder: $(ls -A)"
code=0
"$KROX_BIN/krox" --dir "$work/none" >/dev/null 2>err.txt || code=$?
[ "$code" = 1 ] && grep -q 'none' err.txt || fail "--dir with no such folder: exit $code, $(cat err.txt)"
rm -f err.txt
cd ..

# The test hooks: the texture path shows the same screen; the input log, the stats,
# the latency log and the virtual pad work through their options; the busy loop keeps
# the game thread on a core.
mkfifo pad
exec 3<>pad
kroxArgs=(--test-present gl --test-input-log "$work/input.log" --test-stats "$work/stats"
  --test-latency-log "$work/latency.log" --test-virtual-pad "$work/pad" --test-busy-loop)
cd desk
away
start_krox
settle
cd ..
wait_for_screen head.png "$stars" "--test-present gl: not the main screen" "300 500"
printf '%s\n' attach "wait 300" "tap start" >&3
xdotool key F1
for _ in $(seq 50); do grep -q 'key 103 34' input.log 2>/dev/null && [ -s latency.log ] && break; sleep 0.1; done
grep -q 'key 0 59' input.log || fail "--test-input-log: no F1 in $(cat input.log)"
grep -q 'key 103 34' input.log || fail "--test-virtual-pad: Start did not post G: $(cat input.log)"
grep -q '^key [0-9]* [0-9]* [0-9]*$' latency.log || fail "--test-latency-log: $(cat latency.log)"
grep -q '^presented [1-9]' stats || fail "--test-stats: $(cat stats)"
ticks() { awk '{print $14 + $15}' "/proc/$kroxPid/stat"; }
before=$(ticks)
sleep 1
spent=$(($(ticks) - before))
[ "$spent" -ge "$(($(getconf CLK_TCK) * 7 / 10))" ] || fail "--test-busy-loop: only $spent ticks of CPU in a second"
close_window "$window"
wait_krox
[ "$rc" = 0 ] || fail "exit $rc: $(cat "$work/krox.out")"
echo "options: ok"
