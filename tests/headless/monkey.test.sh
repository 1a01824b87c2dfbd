#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# A short monkey run: random keys and clicks through every menu, dialog and the file
# selector; no crash, hang or sanitizer report. MONKEY_SEED replays a run.
set -euo pipefail
source "$(dirname "$0")/monkey.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
seed=${MONKEY_SEED:-$(( $(date +%s%N) % 32768 ))}
steps=${MONKEY_STEPS:-150}
echo "monkey: seed $seed, $steps steps (replay: MONKEY_SEED=$seed)"
monkey_folder "$work/play" "$KROX_SRC" "$KROX_BIN"
monkey_script "$seed" "$steps" >"$work/script.txt"
if ! verdict=$(monkey_run "$work/play" "$work/script.txt" "$KROX_BIN"); then
  echo "FAIL: seed $seed: $verdict"
  exit 1
fi
echo "monkey: $verdict"
