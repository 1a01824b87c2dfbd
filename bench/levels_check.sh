#!/bin/bash
# Benchmark: krox-levels check over the shipped level set, with its solution counts.
# Usage: bench/levels_check.sh [BUILD_DIR] [RUNS]   (defaults: build, 20)
set -euo pipefail
build=${1:-build}
runs=${2:-20}
tool=$build/krox-levels
file=$build/data/KROX.XRL
"$tool" check "$file" | sed -E 's/, one: .*//'
start=$(date +%s%N)
for ((i = 0; i < runs; ++i)); do "$tool" check "$file" > /dev/null; done
end=$(date +%s%N)
echo "check of $(head -c1 "$file" | od -An -tu1 | tr -d ' ') levels: $(((end - start) / runs / 1000000)) ms per run, mean of $runs runs"
