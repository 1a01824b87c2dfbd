#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Digests of the start screen and of one whole game of the shipped set, with --audio and
# without: the decoded pixels of each shot, the files the game leaves and the WAV. Two
# builds that play the same game print the same lines.
#   usage: bench/game_digest.sh BUILD-DIR
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "${1:?usage: bench/game_digest.sh BUILD-DIR}" && pwd)
command -v convert >/dev/null || { echo "bench/game_digest.sh needs ImageMagick"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/play" "$work/shots"
cp "$bin"/data/*.* "$work/play/"
SHOTS="$work/shots" "$src/bench/game_script.sh" "$bin" >"$work/game.txt"
printf 'wait 1500\nshot %s\nwait 4000\nshot %s\n' "$work/shots/intro.png" "$work/shots/menu.png" |
  "$bin/krox-headless" --dir "$work/play" --audio "$work/intro.wav" >"$work/out.txt"
"$bin/krox-headless" --skip-intro --dir "$work/play" --audio "$work/game.wav" --script "$work/game.txt" >>"$work/out.txt"
echo "output $(sha256sum <"$work/out.txt" | cut -c1-16)"
for shot in "$work"/shots/*.png; do
  echo "pixels $(basename "$shot") $(convert "$shot" -depth 8 rgb:- | sha256sum | cut -c1-16)"
done
# The same game unheard (nothing synthesised; sweeps nobody hears skip ahead).
mkdir -p "$work/quiet" "$work/quiet-shots"
cp "$bin"/data/*.* "$work/quiet/"
SHOTS="$work/quiet-shots" "$src/bench/game_script.sh" "$bin" >"$work/quiet.txt"
"$bin/krox-headless" --skip-intro --dir "$work/quiet" --script "$work/quiet.txt" >/dev/null
for shot in "$work"/quiet-shots/*.png; do
  echo "unheard pixels $(basename "$shot") $(convert "$shot" -depth 8 rgb:- | sha256sum | cut -c1-16)"
done
echo "unheard file KROX.TOP $(sha256sum <"$work/quiet/KROX.TOP" | cut -c1-16)"
for file in "$work"/play/*; do
  echo "file $(basename "$file") $(sha256sum <"$file" | cut -c1-16)"
done
echo "top score $(od -An -tu1 -j21 -N2 "$work/play/KROX.TOP" | awk '{ print $1 + 256 * $2 }')"
for wav in intro game; do
  echo "wav $wav $(sha256sum <"$work/$wav.wav" | cut -c1-16) $(stat -c %s "$work/$wav.wav") bytes"
done
