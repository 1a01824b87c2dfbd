#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Closing the window or SIGTERM while the player types the name for a new top-ten
# entry keeps the name typed so far: KROX.TOP holds "Tom" with the 15 points.
source "$(dirname "$0")/xvfb.sh"
cd "$work"
# The screens to wait for, drawn by the runner: the game begun, its score after the
# last jump, then the name entry, empty and with "Tom" typed.
printf '%s\n' "wait 500" "key g" "wait 100" "shot $work/board.png" "key KP6" "key KP6" "key KP4" "wait 2500" \
  "shot $work/over.png" "key G" "wait 300" "shot $work/entry.png" "type Tom" "wait 300" \
  "shot $work/typed.png" | "$headless" --skip-intro --dir "$work" >/dev/null || fail "the runner failed"
rm -f KROX.TOP
# The stars, the board, the timer and the bonus change with the moment.
moving="rectangle 3,76 315,330 rectangle 150,61 315,75 rectangle 4,331 315,345"
# The pointer is parked over the stars for each look.
park="300 500"
start_xvfb
set -m
# Each round starts afresh: the run that the last round's quit ended is not resumed.
kroxArgs=(--no-resume)
for how in close TERM; do
  start_krox
  wait_for_main_screen
  xdotool key --window "$window" g
  wait_for_screen board.png "$moving" "no game ($how)" "$park"
  xdotool key --window "$window" --delay 150 KP_6 KP_6 KP_4
  wait_for_screen over.png "$moving" "the game did not end with 15 points ($how)" "$park"
  # The message flushes the keys pressed before it shows: a key each second until
  # the entry comes (a key once it is there would be typed into it).
  entered=""
  for _ in $(seq 10); do
    xdotool key --window "$window" g
    for _ in $(seq 5); do
      xdotool mousemove 0 0 mousemove --window "$window" "${park% *}" "${park#* }"
      page_shot "$work/look.png"
      [ "$(differing "$work/look.png" entry.png "$moving")" = 0 ] && entered=1 && break 2
      sleep 0.1
    done
  done
  [ -n "$entered" ] || fail "no name entry ($how)"
  xdotool type --window "$window" --delay 30 Tom
  wait_for_screen typed.png "$moving" "the name was not typed ($how)" "$park"
  if [ "$how" = close ]; then close_window "$window"; else kill -TERM "$kroxPid"; fi
  wait_krox
  [ "$rc" = 0 ] || fail "exit $rc ($how): $(cat krox.out)"
  [ "$(head -c 4 KROX.TOP | od -An -c | tr -d ' ')" = '003Tom' ] &&
    [ "$(od -An -tu2 -j21 -N2 KROX.TOP | tr -d ' ')" = 15 ] ||
    fail "the first entry after '$how' is: $(head -c 23 KROX.TOP | od -An -c)"
  rm -f KROX.TOP
done
echo "name entry quit: ok"
