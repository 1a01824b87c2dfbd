#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Fuzz campaigns: builds the fuzz targets with clang and libFuzzer (in build-fuzz/),
# runs each target on a working copy of its committed corpus until it has made RUNS
# executions or SECONDS have passed, and prints for each target the executions, the
# time and the findings (crashes, leaks, time-outs: saved under
# build-fuzz/findings/TARGET/; copy each into fuzz/corpus/TARGET/ once fixed).
#
# usage: bench/fuzz.sh [SECONDS [RUNS [TARGET...]]]   (defaults: 60 s, no run limit, all)
# FUZZ_JOBS: targets fuzzed at once (default 4); FUZZ_BUILD: the build folder.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD:-$src/build-fuzz}
seconds=${1:-60}
runs=${2:--1}
shift $(( $# < 2 ? $# : 2 ))
jobs=${FUZZ_JOBS:-4}
command -v clang++ >/dev/null || { echo "fuzz.sh: clang++ is needed (apt-get install clang)"; exit 1; }

CC=clang CXX=clang++ cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKROX_FUZZ=ON -DKROX_TESTS=OFF -DKROX_DESKTOP=OFF >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  # shellcheck disable=SC2020 # a blank and both brackets each become a line break
  mapfile -t targets < <(sed -n '/^set(KROX_FUZZ_TARGETS/,/)/p' "$src/fuzz/CMakeLists.txt" |
    tr ' ()' '\n\n\n' | grep -v -e '^$' -e '^set$' -e '^KROX_FUZZ_TARGETS$')
fi
cmake --build "$build" -j6 --target "${targets[@]/#/fuzz-}" >/dev/null

campaign() {
  local t=$1
  mkdir -p "$build/work/$t" "$build/findings/$t"
  "$build/fuzz/fuzz-$t" -max_total_time="$seconds" -runs="$runs" -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$build/findings/$t/" \
    "$build/work/$t" "$src/fuzz/corpus/$t" >"$build/work/$t.log" 2>&1 || true
}
running=0
for t in "${targets[@]}"; do
  campaign "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait

printf '%-15s %14s %9s %10s %9s %s\n' target executions seconds 'exec/s' findings corpus
for t in "${targets[@]}"; do
  log="$build/work/$t.log"
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  time=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)
  found=$(find "$build/findings/$t" -type f | wc -l)
  corpus=$(find "$build/work/$t" -type f | wc -l)
  rate=$(( ${time:-0} > 0 ? ${execs:-0} / time : 0 ))
  printf '%-15s %14s %9s %10s %9s %s\n' "$t" "${execs:-?}" "${time:-?}" "$rate" "$found" "$corpus"
done
