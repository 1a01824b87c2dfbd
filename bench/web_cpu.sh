#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# CPU of the web version in headless Chromium against the desktop window, in CPU seconds
# per wall second, in the idle menu loop and in play (level 1 started with G, its clock
# running, no key pressed): Chromium's renderer process (the program and the page), its
# GPU process and the browser process, beside the desktop build's krox under Xvfb in a
# window of the same size (1000 x 800), trial by trial in turns so that both see the same
# load; a baseline web build (an older one) too, if given. All without the start screen.
# Medians of BENCH_TRIALS runs (3) of BENCH_SECONDS (30) each, the web builds from
# BENCH_SETTLE (45) seconds after their start: V8 first runs the WebAssembly program
# from its baseline compiler and compiles the hot functions again in the background as
# they run, which an idle page, running little, is done with only after half a minute. Writes the table with the machine's
# description to bench/WEB_RESULTS.md (BENCH_OUT elsewhere).
#   usage: bench/web_cpu.sh [WEB-BUILD-DIR [DESKTOP-BUILD-DIR [BASELINE-WEB-BUILD-DIR]]]
#          (default: build-web, build, none)
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
web=$(cd "${1:-$src/build-web}" && pwd)
desk=$(cd "${2:-$src/build}" && pwd)
base=""
[ -n "${3:-}" ] && base=$(cd "$3" && pwd)
trials=${BENCH_TRIALS:-3}
seconds=${BENCH_SECONDS:-30}
results=${BENCH_OUT:-$src/bench/WEB_RESULTS.md}
export BENCH_SECONDS=$seconds
export BENCH_SETTLE=${BENCH_SETTLE:-45}
for tool in Xvfb xdotool node; do command -v $tool >/dev/null || { echo "needs $tool"; exit 1; }; done
for dir in "$web" $base; do
  [ -f "$dir/site/sw.js" ] || [ -f "$dir/krox.wasm" ] || { echo "no site in $dir (tools/web.sh --build-only)"; exit 1; }
done
[ -x "$desk/krox" ] || { echo "no $desk/krox (build with KROX_DESKTOP=ON)"; exit 1; }
tick=$(getconf CLK_TCK)
work=$(mktemp -d)
xvfb=""
krox=""
trap '[ -n "$krox" ] && kill $krox 2>/dev/null; [ -n "$xvfb" ] && kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "nan"; else print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
column() { awk -v c="$2" '{ print $c }' "$1" | median; }
ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"; }
loadStart=$(cut -d' ' -f1-3 /proc/loadavg)
buildOf() { git -C "$1" rev-parse --short HEAD 2>/dev/null || echo unknown; }
state="$(buildOf "$src")$(git -C "$src" diff --quiet HEAD -- . ":!bench/WEB_RESULTS.md" 2>/dev/null || echo ', with changes')"

# The desktop: krox in a 1000 x 800 window under Xvfb, the whole process; in play after
# a G (xdotool, to the window's focus).
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
display=$(head -1 "$work/display")
export DISPLAY=":$display"
unset WAYLAND_DISPLAY
desktop() {  # desktop PHASE: one line, CPU seconds per wall second
  rm -rf "${work:?}/play" "${work:?}/home"
  mkdir -p "$work/play" "$work/home"
  cp "$web"/package/* "$work/play/" 2>/dev/null || true
  (cd "$work/play" && HOME=$work/home XDG_CONFIG_HOME=$work/home exec "$desk/krox" --skip-intro --window --size 1000x800 >/dev/null 2>&1) &
  krox=$!
  sleep 3
  if [ "$1" = play ]; then
    w=$(xdotool search --sync --pid $krox | head -1)
    xdotool windowfocus --sync "$w" key g
    sleep 2
  fi
  a=$(ticks $krox); t0=$(date +%s.%N)
  sleep "$seconds"
  b=$(ticks $krox); t1=$(date +%s.%N)
  kill $krox; wait $krox 2>/dev/null || true
  krox=""
  echo "$a $b $t0 $t1" | awk -v tick="$tick" '{ printf "%.4f\n", ($2 - $1) / tick / ($4 - $3) }'
}

for phase in menu play; do
  : >"$work/desktop-$phase"
  : >"$work/web-$phase"
  : >"$work/base-$phase"
  for _ in $(seq "$trials"); do
    desktop $phase >>"$work/desktop-$phase"
    node "$src/bench/web_cpu.mjs" "$web" $phase >>"$work/web-$phase"
    [ -n "$base" ] && node "$src/bench/web_cpu.mjs" "$base" $phase >>"$work/base-$phase"
  done
  # Renderer and GPU process together, per trial.
  awk '{ printf "%.4f\n", $1 + $2 }' "$work/web-$phase" >"$work/web-both-$phase"
  awk '{ printf "%.4f\n", $1 + $2 }' "$work/base-$phase" >"$work/base-both-$phase"
done
loadEnd=$(cut -d' ' -f1-3 /proc/loadavg)

figure() {  # figure NAME COLUMN FILE-OF-THIS FILE-OF-BASE
  local this b
  this=$(column "$3" "$2")
  b="-"
  [ -n "$base" ] && b=$(column "$4" "$2")
  printf '| %s | %s | %s |\n' "$1" "$this" "$b"
}
{
  echo "# Web benchmark results"
  echo ""
  echo "Written by \`bench/web_cpu.sh\` on $(date -u '+%Y-%m-%d %H:%M UTC'); do not edit by hand."
  echo ""
  echo "- this build: $web ($state)"
  [ -n "$base" ] && echo "- baseline: $base"
  echo "- machine: $(lscpu | sed -n 's/^Model name: *//p' | head -1), $(nproc) cores, Linux $(uname -r)"
  echo "- load average at start: $loadStart; at the end: $loadEnd (the machine is shared: other work runs beside)"
  echo "- $(chromium --version 2>/dev/null || echo chromium) headless, --disable-gpu, window 1000 x 800; the desktop's krox under Xvfb in a 1000 x 800 window"
  echo "- medians of $trials runs of $seconds s, the web from $BENCH_SETTLE s after the start; desktop and web by turns"
  for phase in menu play; do
    echo ""
    if [ $phase = menu ]; then echo "## Idle menu loop, CPU seconds per wall second"; else echo "## In play (level 1, no key pressed), CPU seconds per wall second"; fi
    echo ""
    echo "| figure | this build | baseline |"
    echo "|---|---:|---:|"
    figure "web: Chromium renderer" 1 "$work/web-$phase" "$work/base-$phase"
    figure "web: Chromium GPU process" 2 "$work/web-$phase" "$work/base-$phase"
    figure "web: renderer and GPU process together" 1 "$work/web-both-$phase" "$work/base-both-$phase"
    figure "web: Chromium browser process" 3 "$work/web-$phase" "$work/base-$phase"
    figure "web: pictures put per second" 4 "$work/web-$phase" "$work/base-$phase"
    figure "web: the game's yields (wake-ups) per second" 5 "$work/web-$phase" "$work/base-$phase"
    d=$(median <"$work/desktop-$phase")
    printf '| desktop krox (all threads) | %s | - |\n' "$d"
    printf '| web (renderer and GPU) against the desktop (goal: at most 2) | %s | - |\n' \
      "$(awk -v w="$(column "$work/web-both-$phase" 1)" -v d="$d" 'BEGIN { if (d > 0) printf "%.1f", w / d; else print "-" }')"
  done
} >"$results"
cat "$results"
echo "wrote $results"
