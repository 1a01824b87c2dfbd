#!/bin/bash
# CPU of the web version's idle menu loop in headless Chromium against the desktop
# build's under Xvfb, in CPU seconds per wall second: Chromium's renderer process
# (the program and the page), its GPU process and the browser process; the desktop
# krox as a whole; both without the start screen. Medians of BENCH_TRIALS runs (3) of BENCH_SECONDS (10) each,
# printed and written into bench/web_cpu.md.
#   usage: bench/web_cpu.sh [WEB-BUILD-DIR [DESKTOP-BUILD-DIR]]   (default: build-web, build)
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
web=$(cd "${1:-$src/build-web}" && pwd)
desk=$(cd "${2:-$src/build}" && pwd)
trials=${BENCH_TRIALS:-3}
seconds=${BENCH_SECONDS:-10}
export BENCH_SECONDS=$seconds
for tool in Xvfb node; do command -v $tool >/dev/null || { echo "needs $tool"; exit 1; }; done
[ -f "$web/krox.wasm" ] || { echo "no $web/krox.wasm (tools/web.sh --build-only)"; exit 1; }
[ -x "$desk/krox" ] || { echo "no $desk/krox (build with KROX_DESKTOP=ON)"; exit 1; }
tick=$(getconf CLK_TCK)
load=$(cut -d' ' -f1 /proc/loadavg)
work=$(mktemp -d)
xvfb=""
krox=""
trap '[ -n "$krox" ] && kill $krox 2>/dev/null; [ -n "$xvfb" ] && kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"; }

# The desktop: krox's menu loop under Xvfb, the whole process.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -1 "$work/display")"
unset WAYLAND_DISPLAY
for _ in $(seq "$trials"); do
  mkdir -p "$work/play"
  cp "$web"/package/* "$work/play/" 2>/dev/null || true
  (cd "$work/play" && KROX_SKIP_INTRO=1 exec "$desk/krox" >/dev/null 2>&1) &
  krox=$!
  sleep 3
  a=$(ticks $krox); t0=$(date +%s.%N)
  sleep "$seconds"
  b=$(ticks $krox); t1=$(date +%s.%N)
  kill $krox; wait $krox 2>/dev/null || true
  krox=""
  echo "$a $b $t0 $t1" | awk -v tick="$tick" '{ printf "%.4f\n", ($2 - $1) / tick / ($4 - $3) }'
done >"$work/desktop"

for _ in $(seq "$trials"); do node "$src/bench/web_cpu.mjs" "$web"; done >"$work/web"

desktopCpu=$(median <"$work/desktop")
rendererCpu=$(cut -d' ' -f1 "$work/web" | median)
gpuCpu=$(cut -d' ' -f2 "$work/web" | median)
browserCpu=$(cut -d' ' -f3 "$work/web" | median)
pictures=$(cut -d' ' -f4 "$work/web" | median)
printf '%-28s %8s\n' "idle menu loop" "CPU s/s"
printf '%-28s %8.4f\n' "desktop krox (all threads)" "$desktopCpu"
printf '%-28s %8.4f\n' "web: Chromium renderer" "$rendererCpu"
printf '%-28s %8.4f\n' "web: Chromium GPU process" "$gpuCpu"
printf '%-28s %8.4f\n' "web: Chromium browser" "$browserCpu"
printf '%-28s %8.1f\n' "web: pictures put per second" "$pictures"

# The figures also go into bench/web_cpu.md, between its two figure marks.
figures() {
  echo "Measured $(date -u +%Y-%m-%d) on $(nproc) cores, medians of $trials runs of $seconds s; load"
  echo "average $load when the runs began (a busy machine makes the figures rough):"
  echo
  echo "| idle menu loop | CPU s/s |"
  echo "|---|---:|"
  printf '| desktop `krox`, all threads | %.3f |\n' "$desktopCpu"
  printf '| web: Chromium renderer | %.3f |\n' "$rendererCpu"
  printf '| web: Chromium GPU process | %.3f |\n' "$gpuCpu"
  printf '| web: Chromium browser process | %.3f |\n' "$browserCpu"
  printf '| web: pictures put per second | %.1f |\n' "$pictures"
}
md="$src/bench/web_cpu.md"
if grep -q '^<!-- figures -->$' "$md" && grep -q '^<!-- end of figures -->$' "$md"; then
  { sed '/^<!-- figures -->$/q' "$md"; figures; sed -n '/^<!-- end of figures -->$/,$p' "$md"; } >"$work/md"
  cat "$work/md" >"$md"
  echo "figures written to $md"
else
  echo "no figure marks in $md: left as it is"
fi
