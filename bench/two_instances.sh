#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Two runners on one play folder, each with a result of its own in the top ten,
# ended by SIGTERM one after the other (either order) or both at once, many times:
# counts the runs whose KROX.TOP lost either result.
#
# usage: bench/two_instances.sh [RUNS [BUILD]]   (defaults: 50 of each order, build)
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-50}
bin=$(cd "${2:-$src/build}" && pwd)/krox-headless
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# One game on the default board: jumps to the right, back onto the cell just left,
# the name typed; then the runner waits for its signal.
play() {
  printf 'wait 500\nkey g\nwait 100\nkey KP6 %d\nkey KP4\nwait 2500\nkey G\nwait 300\ntype %s\nkey Enter\nwait 100000000\n' "$1" "$2"
}
play 2 Ann >"$work/ann.txt"
play 1 Bob >"$work/bob.txt"
# Both results: Ann's 15 points, Bob's 10 below the default table's 10.
has_both() {
  python3 - "$1" <<'PY'
import sys
b = open(sys.argv[1], "rb").read()
names = [(b[i + 1:i + 1 + b[i]].decode(), b[i + 21] | b[i + 22] << 8) for i in range(0, len(b) - 22, 23)]
sys.exit(0 if ("Ann", 15) in names and ("Bob", 10) in names and len(b) == 230 else 1)
PY
}
for order in ann-first bob-first together; do
  lost=0
  for _ in $(seq "$runs"); do
    dir="$work/play"
    rm -rf "$dir" && mkdir "$dir"
    "$bin" --skip-intro --dir "$dir" --script "$work/ann.txt" >/dev/null 2>&1 &
    ann=$!
    "$bin" --skip-intro --dir "$dir" --script "$work/bob.txt" >/dev/null 2>&1 &
    bob=$!
    sleep 0.5  # both have played and wait
    case $order in
      ann-first) kill -TERM $ann; wait $ann || true; kill -TERM $bob; wait $bob || true ;;
      bob-first) kill -TERM $bob; wait $bob || true; kill -TERM $ann; wait $ann || true ;;
      together) kill -TERM $ann $bob; wait $ann || true; wait $bob || true ;;
    esac
    has_both "$dir/KROX.TOP" || lost=$((lost + 1))
  done
  echo "two instances, $order: $runs runs, $lost lost a result"
done
