#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Writes the script of one whole game of the shipped set to standard output: every
# level cleared with the keys of `krox-levels solve`, "Next Level" taken after 3 s,
# the name "Q" entered into the top ten and the program quit. With SHOTS=DIR, a shot
# into DIR every tenth level and at the end.
#   usage: bench/game_script.sh BUILD-DIR
set -euo pipefail
bin=$(cd "${1:?usage: bench/game_script.sh BUILD-DIR}" && pwd)
shots=${SHOTS:-}
echo "wait 300"; echo "key g"; echo "wait 100"
for level in $(seq 99); do
  "$bin/krox-levels" solve "$bin/data/KROX.XRL" "$level" | grep '^key'
  [ -n "$shots" ] && [ $((level % 10)) = 0 ] && echo "shot $shots/level$level.png"
  [ "$level" = 99 ] && break
  echo "wait 3000"; echo "key Space"; echo "wait 400"  # "Next Level", then on
done
echo "wait 600"; echo "key Q"; echo "key Enter"
[ -n "$shots" ] && echo "shot $shots/end.png"
echo "key Alt-X"; echo "key Enter"; echo "wait 300"
