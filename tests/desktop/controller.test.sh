#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# A game controller, plugged in while the game runs (SDL's virtual controller, worked
# through SDL as a real pad): Back opens "Datei" ("File" in English), A chooses
# "Spielen", B gives up, Start starts a game, shoulder + d-pad right jumps two cells,
# d-pad left one cell; the sticks jump too; Back held with Start opens the port menu. The game sees what the keys would give it: the picture equals
# krox-headless's after the same keys; pulled out, the pad is gone.
source "$(dirname "$0")/xvfb.sh"
need convert compare identify xwd xwininfo
cd "$work"
mkdir desk head
printf '%s\n' "wait 1500" "shot $work/head-menu.png" "key Alt-D" "wait 500" "key Enter" "wait 2500" "key Esc" \
  "wait 1500" "key g" "wait 2500" "key Right" "wait 500" "key KP4" "wait 700" "shot $work/head.png" |
  "$KROX_BIN/krox-headless" --skip-intro --dir "$work/head" >/dev/null
[ -s head.png ] || fail "krox-headless wrote no screenshots"
stars="rectangle 3,76 315,330"
timers="rectangle 240,61 315,75 rectangle 250,331 315,345"

mkfifo pad
exec 3<>pad  # held open: krox reads the commands as they come
start_xvfb
cd desk
kroxArgs=(--test-virtual-pad "$work/pad" --test-input-log "$work/input.log")
start_krox
cd ..
wait_for_screen head-menu.png "$stars" "" "300 500"
: >input.log
pad() { printf '%s\n' "$@" >&3; }
# What the pad's input must have posted since the last check (one line per event).
check() {
  for _ in $(seq 30); do
    [ "$(wc -l <input.log)" -ge "$#" ] && break
    sleep 0.1
  done
  diff -a <(printf '%s\n' "$@") input.log >diff.txt || fail "$(printf '%s\n' "input:" "$(cat diff.txt)")"
  : >input.log
}

pad attach "wait 300" "tap back"
check "key 0 32"
pad "wait 300" "tap a"
check "key 13 28"
pad "wait 2500" "tap b"
check "key 27 1"
pad "wait 1500" "tap start"
check "key 103 34"
pad "wait 2500" "press rightshoulder" "tap dpright" "release rightshoulder"
check "key 0 77"
pad "wait 500" "tap dpleft"
check "keypad 4"
wait_for_screen head.png "$stars $timers" "the picture differs from krox-headless's after the same keys"

# The sticks: one jump per push, none while held, none for a slight push.
pad "axis righty -30000" "wait 150" "axis righty -25000" "wait 150" "axis righty 0" "wait 150" \
  "axis leftx 30000" "wait 150" "axis leftx 0" "wait 150" "axis leftx 12000" "wait 150" "axis leftx 0"
check "key 0 72" "keypad 6"
# Back held and Start open the port menu; neither they nor the pad's buttons in the
# menu reach the game, and B closes it.
page_shot before-menu.png
pad "wait 300" "press back" "wait 100" "tap start" "release back" "wait 500"
sleep 1
page_shot menu.png
n=$(compare -metric AE -crop 200x150+220+100 before-menu.png menu.png null: 2>&1 || true)
[ "$n" -gt 1000 ] || fail "Back + Start opened no port menu ($n pixels changed)"
pad "tap dpdown" "tap dpup" "tap a" "wait 300"
sleep 0.8
page_shot closed.png
n=$(compare -metric AE -crop 200x150+220+100 before-menu.png closed.png null: 2>&1 || true)
[ "$n" -lt 100 ] || fail "A on Continue did not close the port menu ($n pixels)"
[ ! -s input.log ] || fail "the pad's buttons of the port menu reached the game: $(cat input.log)"
pad detach "wait 300" "tap start" "wait 300"
# Nothing may come: the pad's own script takes 0.6 s, and a little more for a busy machine.
sleep 0.8
[ ! -s input.log ] || fail "a pulled-out pad still posts: $(cat input.log)"

close_window "$window"
wait_krox
[ "$rc" -eq 0 ] || fail "exit $rc"

# In English Back opens "File", with Alt-F.
kroxArgs=(--lang en --no-resume --test-virtual-pad "$work/pad" --test-input-log "$work/input.log")
cd desk
start_krox
cd ..
sleep 1.5
: >input.log
pad attach "wait 300" "tap back"
check "key 0 33"
exec 3>&-
close_window "$window"
wait_krox
[ "$rc" -eq 0 ] || fail "English: exit $rc"
echo "controller: ok"
