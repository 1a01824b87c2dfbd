#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Digests of what whole sessions leave behind: the screenshots, the sound and the files
# in the play folder after the scripts in bench/digests/ (the start screen, menus,
# dialogs, games, saves), for comparing a restructured build with the one before it.
#   usage: bench/digests.sh [BUILD_DIR (default build)]
# Prints one "sha256  name" line per file; two builds that behave the same print the same.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "${1:-$src/build}" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

for script in "$src"/bench/digests/*.script; do
  name=$(basename "$script" .script)
  dir=$out/$name
  mkdir -p "$dir/play" "$dir/shots"
  cp "$bin"/data/*.* "$src"/data/*.* "$dir/play/"
  rm -f "$dir/play/krox.desktop"
  # Shots are written relative to the run's folder.
  (cd "$dir" && "$bin/krox-headless" --dir play --audio sound.wav --script "$script" \
    >stdout 2>stderr) || echo "exit $?" >>"$dir/stdout"
done
cd "$out"
find . -type f -print0 | sort -z | xargs -0 sha256sum
