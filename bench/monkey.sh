#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The long monkey: random keys and clicks (tests/headless/monkey.sh) through the
# headless runner, seed after seed, several at once, for a given time. Prints the
# runs, the machine time they played (virtual hours; of a run the program ended
# early, only the time before its first Alt-X), the real CPU hours spent, and every
# crash, hang and sanitizer report with its seed; the script of each failure is kept
# for replay (krox-headless --script FILE, or MONKEY_SEED=SEED with the suite's
# monkey test).
#
# usage: bench/monkey.sh [SECONDS (default 600)] [BUILD_DIR (default build-san)]
# MONKEY_JOBS: runs at once (default 4); MONKEY_STEPS: actions a run (default 400).
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-600}
bin=$(cd "${2:-$src/build-san}" && pwd)
jobs=${MONKEY_JOBS:-4}
steps=${MONKEY_STEPS:-400}
source "$src/tests/headless/monkey.sh"
out="$bin/monkey"
rm -rf "$out"
mkdir -p "$out/failures"

# The machine time a script plays, in milliseconds; with "quit", only up to its first
# Alt-X (the program may have ended there).
script_ms() {
  awk -v quit="${2:-}" 'quit != "" && $1 == "key" && $2 == "Alt-X" {exit}
       $1 == "wait" {t += $2} $1 == "key" {t += 100 * ($3 == "" ? 1 : $3)}
       $1 == "type" {t += 100 * (length($0) - 5)} $1 == "click" {t += 50}
       END {print t + 0}' "$1"
}

# One worker: runs seeds first, first + jobs, ... until the time is up.
worker() {
  local seed=$1 until=$2 dir="$out/w$1"
  while [ "$(date +%s)" -lt "$until" ]; do
    rm -rf "$dir" "$dir.out" "$dir.err"
    monkey_folder "$dir" "$src" "$bin"
    monkey_script "$seed" "$steps" >"$dir.script"
    if verdict=$(monkey_run "$dir" "$dir.script" "$bin"); then
      if [ "$verdict" = "ok: running" ]; then
        echo "ok $seed $(script_ms "$dir.script")"
      else
        echo "ok $seed $(script_ms "$dir.script" quit)"
      fi
    else
      cp "$dir.script" "$out/failures/seed-$seed.txt"
      cp "$dir.err" "$out/failures/seed-$seed.err"
      echo "fail $seed $verdict"
    fi
    seed=$((seed + jobs))
  done
}

start=$(date +%s)
until=$((start + seconds))
first=$(( $(date +%s%N) % 10000 ))
for j in $(seq 0 $((jobs - 1))); do
  worker $((first + j)) "$until" >"$out/log$j" &
done
wait
end=$(date +%s)

cat "$out"/log* >"$out/all.log"
runs=$(wc -l <"$out/all.log")
machine_ms=$(awk '$1 == "ok" {t += $3} END {print t + 0}' "$out/all.log")
fails=$(grep -c '^fail' "$out/all.log" || true)
hangs=$(grep -c '^fail [0-9]* hang' "$out/all.log" || true)
sanitizer=$(grep -c '^fail [0-9]* sanitizer' "$out/all.log" || true)
ticks=$(getconf CLK_TCK)
cpu=$(awk -v t="$ticks" '{printf "%.3f", ($16 + $17) / t / 3600}' /proc/$$/stat)
echo "monkey: $runs runs of $steps actions, $jobs at once, $((end - start)) s"
echo "machine time played: $(awk -v ms="$machine_ms" 'BEGIN {printf "%.2f", ms / 3600000}') h (virtual)"
echo "real CPU time: $cpu h"
echo "failures: $fails (hangs $hangs, sanitizer reports $sanitizer, crashes and bad exits $((fails - hangs - sanitizer)))"
grep '^fail' "$out/all.log" | head -20 || true
[ "$fails" -eq 0 ]
