#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# A quit signal that comes while the player types the name for a new top-ten entry
# keeps the name typed so far: the score file holds "Tom" with the 15 points.
set -euo pipefail
bin="$KROX_BIN/krox-headless"
work=$(mktemp -d)
runnerPid=""
trap '[ -n "$runnerPid" ] && kill -9 "$runnerPid" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
mkdir "$work/dir"
mkfifo "$work/script"
# The script comes through a pipe held open, so the runner waits for more after the shot.
"$bin" --skip-intro --dir "$work/dir" <"$work/script" >"$work/out" 2>&1 &
runnerPid=$!
exec 3>"$work/script"
# Two jumps, then back onto the cell just left: 15 points, rank 1 of the default table.
printf 'wait 500\nkey g\nwait 100\nkey KP6\nkey KP6\nkey KP4\nwait 2500\nkey G\nwait 300\n' >&3
printf 'type Tom\nwait 300\nshot %s\n' "$work/typed.png" >&3
for _ in $(seq 100); do [ -s "$work/typed.png" ] && break; sleep 0.05; done
[ -s "$work/typed.png" ] || fail "the runner never reached the name entry: $(cat "$work/out")"
kill -TERM "$runnerPid"
rc=0
wait "$runnerPid" || rc=$?
runnerPid=""
exec 3>&-
[ "$rc" = 0 ] || fail "exit $rc: $(cat "$work/out")"
table="$work/dir/KROX.TOP"
[ "$(stat -c %s "$table")" = 230 ] || fail "no top ten saved"
name=$(head -c 4 "$table" | tail -c 3)
score=$(od -An -tu2 -j21 -N2 "$table" | tr -d ' ')
[ "$(od -An -tu1 -N1 "$table" | tr -d ' ')" = 3 ] && [ "$name" = Tom ] && [ "$score" = 15 ] ||
  fail "the first entry is '$(head -c 21 "$table" | od -c | head -2)' with $score points"
echo "name on quit: ok"
