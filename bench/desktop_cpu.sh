#!/bin/bash
# CPU of krox under Xvfb, per thread, in CPU seconds per wall second: 10 s of the menu
# loop waiting and 10 s of play, paced (the game thread sleeps while the machine is
# ahead of the wall clock) and with KROX_BUSY_LOOP=1 (the benchmark switch: the game
# thread spins instead, as a plain port would). Medians of BENCH_TRIALS runs (3).
#   usage: bench/desktop_cpu.sh [BUILD-DIR]     (default: build)
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "${1:-$src/build}" && pwd)
trials=${BENCH_TRIALS:-3}
seconds=${BENCH_SECONDS:-10}
for tool in Xvfb xdotool; do command -v $tool >/dev/null || { echo "needs $tool"; exit 1; }; done
[ -x "$bin/krox" ] || { echo "no $bin/krox (build with KROX_DESKTOP=ON)"; exit 1; }
tick=$(getconf CLK_TCK)
work=$(mktemp -d)
xvfb=""
krox=""
trap '[ -n "$krox" ] && kill $krox 2>/dev/null; [ -n "$xvfb" ] && kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -1 "$work/display")"
unset WAYLAND_DISPLAY

# CPU ticks by thread group: game (krox-game), presenter (the main thread), renderer
# (Mesa's llvmpipe threads), other; then the frames presented so far.
sample() {
  local game=0 presenter=0 renderer=0 other=0 t name ticks
  for t in /proc/$krox/task/*; do
    name=$(cat "$t/comm" 2>/dev/null) || continue
    ticks=$(awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "$t/stat" 2>/dev/null) || continue
    if [ "$name" = krox-game ]; then game=$((game + ticks))
    elif [ "$(basename "$t")" = "$krox" ]; then presenter=$((presenter + ticks))
    elif [[ "$name" == llvmpipe* ]]; then renderer=$((renderer + ticks))
    else other=$((other + ticks)); fi
  done
  echo "$game $presenter $renderer $other $(awk '/presented/ {print $2}' "$work/stats" 2>/dev/null || echo 0) $(date +%s.%N)"
}

# One measurement: prints "game presenter renderer other frames-per-second ms-per-frame".
measure() {
  local mode=$1 phase=$2 a b
  mkdir -p "$work/play"
  (cd "$work/play" && exec env KROX_SKIP_INTRO=1 KROX_STATS="$work/stats" ${mode:+KROX_BUSY_LOOP=1} "$bin/krox" >/dev/null 2>&1) &
  krox=$!
  for _ in $(seq 100); do xdotool search --name '^Krox$' >/dev/null 2>&1 && break; sleep 0.1; done
  sleep 2
  if [ "$phase" = play ]; then xdotool key g; sleep 1; fi
  a=$(sample)
  if [ "$phase" = play ]; then
    for _ in $(seq "$seconds"); do xdotool key KP_6; sleep 0.5; xdotool key KP_4; sleep 0.5; done
  else
    sleep "$seconds"
  fi
  sleep 0.3  # the stats file is rewritten every 250 ms
  b=$(sample)
  [ -n "${BENCH_DEBUG:-}" ] && echo "$a / $b" >&2
  kill "$krox"; wait "$krox" 2>/dev/null || true
  krox=""
  paste <(echo "$a" | tr ' ' '\n') <(echo "$b" | tr ' ' '\n') | awk -v tick="$tick" '
    { d[NR] = $2 - $1 }
    END {
      frames = d[5]; s = d[6]
      printf "%.4f %.4f %.4f %.4f %.1f %.2f\n", d[1]/tick/s, d[2]/tick/s, d[3]/tick/s, d[4]/tick/s,
             frames/s, (frames > 0) ? 1000 * d[2]/tick / frames : 0 }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

printf '%-8s %-6s %8s %10s %9s %7s %7s %9s\n' pacing phase game presenter renderer other fps "ms/frame"
for mode in "" busy; do
  for phase in menu play; do
    for _ in $(seq "$trials"); do measure "$mode" "$phase"; done >"$work/runs"
    row=""
    for col in 1 2 3 4 5 6; do row="$row $(cut -d' ' -f$col "$work/runs" | median)"; done
    printf '%-8s %-6s %8.4f %10.4f %9.4f %7.4f %7.1f %9.2f\n' "${mode:-on}" "$phase" $row
  done
done
echo "(CPU seconds per wall second; renderer = Mesa's llvmpipe threads; ms/frame = presenter CPU per presented frame)"
