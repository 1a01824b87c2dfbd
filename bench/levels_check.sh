#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Benchmark: krox-levels check over the shipped level set, with its solution counts.
# Usage: bench/levels_check.sh [BUILD_DIR] [RUNS]   (defaults: build, 20)
# Prints min / median / max of the runs: the machines are shared and noisy.
set -euo pipefail
build=${1:-build}
runs=${2:-20}
tool=$build/krox-levels
file=$build/data/KROX.XRL
"$tool" check "$file" | sed -E 's/, one: .*//'
times=()
for ((i = 0; i < runs; ++i)); do
  start=$(date +%s%N)
  "$tool" check "$file" > /dev/null
  end=$(date +%s%N)
  times+=($(((end - start) / 1000000)))
done
mapfile -t sorted < <(printf '%s\n' "${times[@]}" | sort -n)
levels=$(head -c1 "$file" | od -An -tu1 | tr -d ' ')
echo "check of $levels levels, ms per run over $runs runs: min ${sorted[0]}  median ${sorted[$((runs / 2))]}  max ${sorted[$((runs - 1))]}"
