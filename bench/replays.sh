#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Replays: the size of the replay of an hour of play at a player's pace; the runner's
# `--replay --verify` of a whole game of the shipped set as machine seconds per real
# second, whole process; and the catch-up of a 60-minute run (what a resume plays
# before it goes live) beside a plain start of the runner. Medians of RUNS turns,
# wall time from bash's EPOCHREALTIME.
#   usage: bench/replays.sh [BUILD-DIR] [RUNS]
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "${1:-$src/build}" && pwd)
runs=${2:-7}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
runner="$bin/krox-headless"

# Median wall seconds of the command given, RUNS times.
median() {
  local times=() start
  for _ in $(seq "$runs"); do
    start=$EPOCHREALTIME
    "$@" >/dev/null 2>&1
    times+=("$(echo "$EPOCHREALTIME - $start" | bc -l)")
  done
  printf '%s\n' "${times[@]}" | sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'
}
# The machine seconds at which a replay ends (from the runner's verify line).
machine_seconds() { "$runner" --replay "$1" --verify | sed -n 's/^verified: .* at \([0-9.]*\) s:.*/\1/p'; }

mkdir -p "$work/game" "$work/hour"
cp "$bin"/data/*.* "$work/game/"
cp "$bin"/data/*.* "$work/hour/"

# A whole game of the shipped set: every level cleared with the solver's keys.
"$src/bench/game_script.sh" "$bin" >"$work/game.txt"
"$runner" --skip-intro --dir "$work/game" --record "$work/game.kxr" --script "$work/game.txt" >/dev/null

# An hour of play at a player's pace: a key every 0.4 to 2 s, most of them jumps, and
# games started, names typed, messages taken away and the pointer moved now and then.
RANDOM=30
{
  echo "wait 6000"
  at=6000
  while [ "$at" -lt 3600000 ]; do
    r=$((RANDOM % 100))
    if [ $r -lt 70 ]; then echo "key KP$((RANDOM % 9 + 1))"
    elif [ $r -lt 78 ]; then echo "key g"
    elif [ $r -lt 86 ]; then echo "key Space"
    elif [ $r -lt 92 ]; then echo "type Ann"
    elif [ $r -lt 95 ]; then echo "key Enter"
    else echo "mouse $((RANDOM % 640)) $((RANDOM % 350))"
    fi
    pause=$((400 + RANDOM % 1600))
    echo "wait $pause"
    at=$((at + pause + 100))
  done
} >"$work/hour.txt"
"$runner" --dir "$work/hour" --record "$work/hour.kxr" --script "$work/hour.txt" >/dev/null

gameSeconds=$(machine_seconds "$work/game.kxr")
hourSeconds=$(machine_seconds "$work/hour.kxr")
verify=$(median "$runner" --replay "$work/game.kxr" --verify)
catchUp=$(median "$runner" --replay "$work/hour.kxr")
plain=$(median "$runner" --dir "$work/hour" --script /dev/null)
echo "| figure | measured |"
echo "|---|---|"
printf '| replay of an hour of play (%.0f s of machine time, %d inputs) | %d bytes |\n' \
  "$hourSeconds" "$(grep -vc '^wait' "$work/hour.txt")" "$(stat -c %s "$work/hour.kxr")"
printf '| replay of a whole game of the shipped set (%.0f s) | %d bytes |\n' \
  "$gameSeconds" "$(stat -c %s "$work/game.kxr")"
printf '| --replay --verify of that game, whole process | %.3f s: %.0f x real time |\n' \
  "$verify" "$(echo "$gameSeconds / $verify" | bc -l)"
printf '| catch-up of the hour (--replay, whole process) beside a plain start | %.3f s, %.3f s: %.0f ms more |\n' \
  "$catchUp" "$plain" "$(echo "($catchUp - $plain) * 1000" | bc -l)"

# The desktop's resume of that hour: krox under Xvfb, started in a folder where the
# hour is kept as a game the host ended, says how long its catch-up took before the
# game went live.
if [ -x "$bin/krox" ] && command -v Xvfb >/dev/null; then
  "$bin/bench/bench-make_resume" "$work/hour.kxr" "$work/resume.kxr"
  Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
  xvfb=$!
  trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
  DISPLAY=":$(head -1 "$work/display")"
  export DISPLAY XDG_DATA_HOME="$work/xdg" XDG_CONFIG_HOME="$work/xdg"
  caught=()
  for _ in $(seq "$runs"); do
    rm -rf "$work/desk" && mkdir -p "$work/desk"
    cp "$bin"/data/*.* "$work/desk/" && cp "$work/resume.kxr" "$work/desk/.krox-resume-0.kxr"
    (cd "$work/desk" && exec "$bin/krox" --no-sound 2>"$work/desk.err") &
    krox=$!
    for _ in $(seq 300); do grep -q "caught up" "$work/desk.err" 2>/dev/null && break; sleep 0.05; done
    kill -TERM $krox; wait $krox || true
    caught+=("$(sed -n 's/.*caught up in \([0-9]*\) ms.*/\1/p' "$work/desk.err")")
  done
  printf '| the desktop'"'"'s catch-up of that hour on resume (window open to live, the time above a normal start) | %s ms |\n' \
    "$(printf '%s\n' "${caught[@]}" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }')"
fi
