#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The desktop tests run again and again on two cores that a busy loop on each keeps
# loaded (taskset -c 0,1), as a CI machine with two cores is: counts the failed runs
# of each test and the runs whose krox printed an X error.
#
# usage: bench/desktop_under_load.sh [ROUNDS [BUILD [TEST...]]]
#        (defaults: 10 rounds, build, every tests/desktop/*.test.sh)
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-10}
build=$(cd "${2:-$src/build}" && pwd)
shift $(( $# < 2 ? $# : 2 ))
tests=("$@")
[ ${#tests[@]} -gt 0 ] || tests=("$src"/tests/desktop/*.test.sh)
load=()
# shellcheck disable=SC2154 # p is the trap's own loop variable
trap 'for p in "${load[@]}"; do kill "$p" 2>/dev/null || true; done' EXIT
for core in 0 1; do
  taskset -c "$core" bash -c 'while :; do :; done' &
  load+=($!)
done
out=$(mktemp)
for t in "${tests[@]}"; do
  failed=0 xerrors=0 skipped=0
  for _ in $(seq "$rounds"); do
    set +e
    KROX_BIN="$build" KROX_SRC="$src" taskset -c 0,1 bash "$t" >"$out" 2>&1
    rc=$?
    set -e
    if [ $rc -eq 77 ]; then skipped=$((skipped + 1)); continue; fi
    [ $rc -eq 0 ] || { failed=$((failed + 1)); tail -3 "$out" | sed 's/^/    /'; }
    grep -q "X Error\|X error" "$out" && xerrors=$((xerrors + 1))
  done
  echo "$(basename "$t"): $rounds runs on two loaded cores, $failed failed, $skipped skipped, $xerrors with an X error"
done
rm -f "$out"
