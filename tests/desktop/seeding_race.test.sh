#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Six installed krox started at once on an empty XDG_DATA_HOME all start and share
# one complete play folder; a play folder that lacks shipped files gets them back at
# the next start, and the files the player has stay as they are. Runs with SDL's
# dummy video and audio drivers: the play folder is made before any window.
set -euo pipefail
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }
[ -x "$KROX_BIN/krox" ] || { echo "SKIP: krox is not built (KROX_DESKTOP=OFF)"; exit 77; }
prefix="$work/prefix"
cmake --install "$KROX_BIN" --prefix "$prefix" >/dev/null || fail "cmake --install"
shipped="$prefix/share/games/krox"
mkdir "$work/elsewhere" && cd "$work/elsewhere"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

# Starts `count` krox on XDG_DATA_HOME=$1 at once, ends them with SIGTERM once they
# run, and checks that each exited 0 without a word.
run_krox() {
  local xdg=$1 count=$2 i rc
  pids=()
  for i in $(seq "$count"); do
    XDG_DATA_HOME="$xdg" ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
      "$prefix/games/krox" --skip-intro >"$work/out$i" 2>&1 &
    pids+=($!)
  done
  sleep 1.5
  for i in $(seq "$count"); do
    kill -TERM "${pids[$((i - 1))]}" 2>/dev/null || true  # one that ended early fails below
    set +e
    wait "${pids[$((i - 1))]}"; rc=$?
    set -e
    [ $rc -eq 0 ] || fail "krox $i of $count: exit $rc: $(cat "$work/out$i")"
    [ ! -s "$work/out$i" ] || fail "krox $i of $count said: $(cat "$work/out$i")"
  done
  pids=()
}

# Every shipped file is in the play folder as shipped, and no seeding is left over.
complete() {
  local play=$1/krox f
  for f in "$shipped"/*; do
    cmp -s "$f" "$play/$(basename "$f")" || fail "$play lacks $(basename "$f")"
  done
  [ -z "$(find "$1" "$play" -maxdepth 1 -name '.*' ! -name . -print -quit)" ] ||
    fail "left over: $(ls -A "$1" "$play")"
}

for trial in 1 2 3; do
  run_krox "$work/xdg$trial" 6
  complete "$work/xdg$trial"
done

# The play folder of an earlier broken seeding, or one whose level set the player
# deleted: the missing files come back, the player's own stay.
play="$work/xdg1/krox"
rm "$play/KROX.XRL" "$play/KAP.XRI"
echo "mine" >"$play/dex.xri"  # the player's, in another letter case
rm "$play/DEX.XRI"
run_krox "$work/xdg1" 1
cmp -s "$shipped/KROX.XRL" "$play/KROX.XRL" || fail "KROX.XRL did not come back"
cmp -s "$shipped/KAP.XRI" "$play/KAP.XRI" || fail "KAP.XRI did not come back"
[ "$(cat "$play/dex.xri")" = mine ] && [ ! -e "$play/DEX.XRI" ] ||
  fail "the player's dex.xri was overwritten or doubled"
echo "seeding race: ok"
