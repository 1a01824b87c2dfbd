#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# What the window shows, scaled back to 640 x 350, is what krox-headless shows for the
# same input: real key presses and a mouse click sent with xdotool under Xvfb. Only
# the twinkling stars and, during play, the countdown and bonus values (their timing
# follows the wall clock) and the mouse pointer (drawn by the desktop host) may differ.
source "$(dirname "$0")/xvfb.sh"
need import convert compare
cd "$work"
mkdir desk head
# krox-headless first: its shots are what the window must come to show.
printf '%s\n' "wait 1500" "mouse 480 145" "wait 500" "shot $work/head1.png" "key g" "wait 2500" \
  "shot $work/head-board.png" "key KP6" "wait 300" "click 480 145 right" "wait 700" "shot $work/head2.png" |
  "$KROX_BIN/krox-headless" --dir "$work/head" --skip-intro >/dev/null
start_xvfb
cd desk
start_krox
cd ..

# The star field, the one area that may differ between the two.
stars="rectangle 3,76 315,330"
# The countdown and bonus values: a key that reaches the window a little late can put
# the game's seconds one step apart from the headless run's.
timers="rectangle 240,61 315,75 rectangle 250,331 315,345"
# The menu loop shows the pointer (the headless screenshot has none): the arrow.
pointer="rectangle 478,143 495,165"

# The menu loop: the pointer (window 960,400 is page 480,145) shows there.
wait_for_screen head1.png "$stars $pointer" "the menu loop differs from krox-headless's" "960 400"
page_shot desk1.png
# Then a game: g, a keypad move, a right click (no pointer during play).
xdotool key g
wait_for_screen head-board.png "$stars $timers" "the game's start differs from krox-headless's"
xdotool key KP_6
xdotool mousemove --window "$window" 960 400 click 3
wait_for_screen head2.png "$stars $timers" "the game differs from krox-headless's after a jump and a click"
page_shot desk2.png
close_window "$window"
wait_krox
[ "$rc" -eq 0 ] || fail "exit $rc"

[ -s head1.png ] && [ -s head2.png ] || fail "krox-headless wrote no screenshots"
[ "$(identify -format '%k' head1.png)" -ge 3 ] || fail "the headless screen shows almost nothing"

# The arrow: white inside at (482, 150), black at its tip.
[ "$(differing desk1.png head1.png "$stars")" != 0 ] || fail "no pointer shown in the menu loop"
[ "$(convert desk1.png -format '%[hex:p{482,150}] %[hex:p{480,145}]' info:)" = "FFFFFF 000000" ] ||
  fail "something other than the arrow differs at the pointer"
n=$(differing desk1.png head1.png "$stars $pointer")
[ "$n" = 0 ] || fail "menu loop: $n pixels differ outside the stars and the pointer"
n=$(differing desk2.png head2.png "$stars $timers")
[ "$n" = 0 ] || fail "game: $n pixels differ outside the stars and the countdown"
n=$(differing desk2.png head2.png "rectangle 0,0 0,0")
[ "$n" -le 400 ] || fail "game: $n pixels differ, more than 100 stars can make"
echo "screen: ok"
