#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# First starts that race: six installed krox (SDL's dummy drivers) started at once on
# an empty XDG_DATA_HOME, trial after trial: counts the starts refused and the play
# folders left without some shipped file.
#
# usage: bench/seeding_race.sh [TRIALS [BUILD]]   (defaults: 20, build)
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
trials=${1:-20}
build=$(cd "${2:-$src/build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
shipped="$work/prefix/share/games/krox"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
cd "$work"
refused=0 incomplete=0
for trial in $(seq "$trials"); do
  xdg="$work/xdg$trial"
  pids=()
  for i in 1 2 3 4 5 6; do
    XDG_DATA_HOME="$xdg" "$work/prefix/games/krox" --skip-intro >"$work/out$i" 2>&1 &
    pids+=($!)
  done
  sleep 1.5
  for i in 1 2 3 4 5 6; do
    kill -TERM "${pids[$((i - 1))]}" 2>/dev/null || true
    rc=0
    wait "${pids[$((i - 1))]}" || rc=$?
    [ $rc -eq 0 ] || refused=$((refused + 1))
  done
  for f in "$shipped"/*; do
    if ! cmp -s "$f" "$xdg/krox/$(basename "$f")"; then incomplete=$((incomplete + 1)); break; fi
  done
  rm -rf "$xdg"
done
echo "seeding race: $trials trials of six starts, $refused refused, $incomplete play folders incomplete"
