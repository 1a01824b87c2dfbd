#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Input that the game cannot take at once, in the real window: a click into the board
# while the window is paused does nothing when the pause ends (it never reaches the
# game), and a key after a thousand clicks starts the game at once.
source "$(dirname "$0")/xvfb.sh"
need convert
cd "$work"
start_xvfb
kroxArgs=(--size 1280x960 --test-input-log "$work/input.log")
start_krox
wait_for_main_screen
title() { xdotool getwindowname "$window"; }
wait_title() {
  for _ in $(seq 50); do [ "$(title)" = "$1" ] && return 0; sleep 0.1; done
  fail "the title is '$(title)', not '$1'"
}
# Whether the board's cell (2, 1) shows a stone (light cyan at its test point, page
# pixel (140, 145)): a game has begun.
stone() {
  page_shot "$work/look.png"
  [ "$(convert "$work/look.png" -format '%[hex:p{140,145}]' info:)" = 55FFFF ]
}
# The window shows the page twice as wide and 960/350 as high: page (x, y) in the
# window, into the array `point`.
at() { point=($(($1 * 2)) $(($2 * 960 / 350))); }
stone && fail "a stone on the main screen"

# Paused, a click into the board (which starts a game) never reaches the game.
wait_until "the parked pointer's move was not logged" grep -q '^move' input.log
xdotool key Pause
wait_title "Krox (Pause)"
: >input.log
at 150 200
xdotool mousemove --window "$window" "${point[@]}" click 1
xdotool key Escape
wait_title Krox
# Once the window takes input again (a move after the pause is logged), a game that the
# click started would show its board within a second.
at 480 300
xdotool mousemove --window "$window" "${point[@]}"
wait_until "no move logged after the pause" grep -q '^move' input.log
for _ in $(seq 10); do
  stone && fail "the click given during the pause started a game"
  sleep 0.1
done
grep -q '^buttons' input.log && fail "the click during the pause reached the game: $(cat input.log)"

# A thousand clicks on the top ten (where a click does nothing), then G: the game
# starts within 3 s (each click held the next input back by 20 ms before).
xdotool click --repeat 1000 --delay 0 1
xdotool key g
started=""
for _ in $(seq 30); do
  stone && started=1 && break
  sleep 0.1
done
[ -n "$started" ] || fail "G after 1000 clicks did not start a game within 3 s"
grep -c '^buttons' input.log | grep -qx 2000 || fail "not all clicks were posted: $(grep -c '^buttons' input.log)"
close_window "$window"
wait_krox
[ "$rc" = 0 ] || fail "exit $rc: $(cat krox.out)"
echo "input_backlog: ok"
