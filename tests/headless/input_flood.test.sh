#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# A flood of input through the runner: thousands of clicks given at one moment do not
# hold back what comes after them; the key or the click that follows the flood acts
# at once, as on a PC whose mouse driver only reports its buttons.
set -euo pipefail
bin="$KROX_BIN/krox-headless"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# The test point of the board's cell (2, 1): light cyan (11) once a game has begun.
stone='pixel 140 145'
# N clicks (press and release at once) on the top ten, where a click does nothing;
# with "spread" each at a point of its own.
flood() {
  local i
  for i in $(seq "$1"); do
    if [ "${2:-}" = spread ]; then
      echo "mouse $((330 + i % 300)) $((100 + i % 200))"
    else
      [ "$i" = 1 ] && echo "mouse 480 300"
    fi
    echo down
    echo up
  done
}

run() {  # run NAME: the script on standard input, in a folder of its own
  mkdir -p "$work/$1"
  "$bin" --skip-intro --dir "$work/$1" >"$work/$1.out" 2>&1 || fail "$1: exit $?: $(cat "$work/$1.out")"
}

# The main screen shows stars where the board will be.
{ echo "wait 1500"; echo "$stone"; } | run before
grep -qx "$stone 11" "$work/before.out" && fail "a stone before any game: $(cat "$work/before.out")"

# 3000 clicks, then G: the game starts within 300 ms.
{ echo "wait 1500"; flood 3000; echo "key g"; echo "wait 300"; echo "$stone"; } | run key
grep -qx "$stone 11" "$work/key.out" || fail "G after 3000 clicks did not start a game: $(cat "$work/key.out")"

# 3000 clicks all over the top ten, then a click into the board: it starts the game.
{ echo "wait 1500"; flood 3000 spread; echo "click 150 200"; echo "wait 300"; echo "$stone"; } | run click
grep -qx "$stone 11" "$work/click.out" ||
  fail "a click after 3000 clicks did not start a game: $(cat "$work/click.out")"
echo "input_flood: ok"
