#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# krox --levels FILE in a real window: the game plays that file's levels (a row of
# three stones, cleared with the keys), and saving the configuration then still names
# the play folder's own level file, which stays byte for byte as it was; the private
# copy of FILE is gone when krox ends. A file the game cannot play whole is refused
# before any window opens.
source "$(dirname "$0")/xvfb.sh"
need xwininfo convert
cd "$work"
cp "$KROX_BIN/data/KROX.XRL" .
cp KROX.XRL own.XRL
mkdir sets tmp
export TMPDIR=$work/tmp
# One level: stones on (1,1), (2,1), (3,1), the figure on (1,1).
printf '\001\340\000\000\000\000\000\000\000\001\001' >"sets/my set.xrl"


# The colour of the page pixel at the test point of cell (column, row) in a page shot.
cell() { convert "$1" -format "%[hex:p{$((25 * $2 - 13 * $3 + 103)),$((12 * $3 + 133))}]" info:; }
stones_on() {  # SHOT CELLS...: the stones the board shows among the cells "c,r"
  local shot=$1 out="" c r
  shift
  for cr in "$@"; do
    IFS=, read -r c r <<<"$cr"
    [ "$(cell "$shot" "$c" "$r")" = 55FFFF ] && out+="$cr "
  done
  echo "$out"
}
start_xvfb
printf '\003\340\000\000\000\000\000\000\000\001\001' >sets/short.xrl
code=0
"$KROX_BIN/krox" --levels sets/short.xrl >out.txt 2>err.txt || code=$?
[ "$code" = 1 ] && grep -q "before its 3 levels" err.txt || fail "a short level file: exit $code, $(cat err.txt)"
xdotool search --name '^Krox$' >/dev/null 2>&1 && fail "a window opened for a refused level file"

kroxArgs=(--levels "$work/sets/my set.xrl")
start_krox
wait_for_main_screen . "the main screen with --levels"
xdotool key g
for _ in $(seq 60); do
  page_shot board.png
  [ "$(stones_on board.png 2,1 3,1 3,4 4,4)" = "2,1 3,1 " ] && break
  sleep 0.25
done
# (The figure stands on (1,1) and covers its test point; the shipped level 1 has (3,4), (4,4).)
[ "$(stones_on board.png 2,1 3,1 3,4 4,4)" = "2,1 3,1 " ] ||
  fail "the board is not the --levels file's level: stones on $(stones_on board.png 2,1 3,1 3,4 4,4)"
xdotool key KP_6
sleep 0.3
xdotool key KP_6
sleep 0.3
xdotool key KP_2
# The set is cleared: the board is empty again and the menu loop waits.
for _ in $(seq 60); do
  page_shot cleared.png
  [ -z "$(stones_on cleared.png 1,1 2,1 3,1)" ] && break
  sleep 0.25
done
[ -z "$(stones_on cleared.png 1,1 2,1 3,1)" ] || fail "the level was not cleared"
# 15 points make rank 1 of the empty top ten: the name, then the menu loop.
sleep 1
xdotool type --delay 30 Mod
xdotool key Return
sleep 1
# "Konfiguration sichern" (Options, item 4), then quit.
xdotool key alt+o Down Down Down Return
for _ in $(seq 50); do [ -f KROX.CFG ] && break; sleep 0.1; done
[ -f KROX.CFG ] || fail "the configuration was not saved"
xdotool key alt+x b
wait_krox
[ "$rc" = 0 ] || fail "exit $rc: $(cat krox.out)"
cmp -s KROX.XRL own.XRL || fail "the play folder's level file changed"
grep -aq 'KROX.XRL' KROX.CFG || fail "the configuration does not name KROX.XRL"
grep -aq 'LEVELS.XRL\|my set' KROX.CFG && fail "the configuration names the --levels file"
[ -z "$(ls -d tmp/krox-levels-* 2>/dev/null)" ] || fail "the private copy was left: $(ls tmp)"

# Ended by the host during a game, a --levels run is not kept to resume: its level
# file is on a drive of its own, which the record does not hold.
start_krox
wait_for_main_screen . "the main screen with --levels, again"
xdotool key g
sleep 1
kill -TERM "$kroxPid"
wait_krox
[ "$rc" = 0 ] || fail "SIGTERM: exit $rc: $(cat krox.out)"
kept=$(find "$work" -name '.krox-resume-*' 2>/dev/null)
[ -z "$kept" ] || fail "a --levels run was kept to resume: $kept"
echo "PASS"
