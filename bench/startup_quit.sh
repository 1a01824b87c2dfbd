#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The desktop krox quit moments after its start (SIGTERM 10-30 ms after launch) with
# FM sound in KROX.CFG, many times: counts the runs whose KROX.TOP was damaged (not
# the table it held), that exited non-zero and that said anything. Runs under a
# private Xvfb, or the SDL dummy video driver without one. --skip-intro leaves
# the start screen out, so that the signal falls into the FM set-up.
#
# usage: bench/startup_quit.sh [RUNS [BUILD]]   (defaults: 200, build)
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-200}
build=$(cd "${2:-$src/build}" && pwd)
krox=$build/krox
[ -x "$krox" ] || { echo "startup_quit.sh: no $krox"; exit 1; }
work=$(mktemp -d)
xvfbPid=""
trap '[ -n "$xvfbPid" ] && kill $xvfbPid 2>/dev/null; rm -rf "$work"' EXIT
if command -v Xvfb >/dev/null; then
  Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
  xvfbPid=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
  display=$(head -1 "$work/display")
  export DISPLAY=":$display"
  unset SDL_VIDEODRIVER
else
  export SDL_VIDEODRIVER=dummy
fi
export SDL_AUDIODRIVER=dummy
# KROX.CFG: KROX.TOP, KROX.XRL, no name, FM sound (byte 63 = 0), level 1.
python3 - "$work" <<'PY'
import sys
d = sys.argv[1]
def s20(t): return bytes([len(t)]) + t.encode() + bytes(20 - len(t))
open(d + "/cfg", "wb").write(s20("KROX.TOP") + s20("KROX.XRL") + s20("") + bytes([0, 1]))
top = b"".join(bytes([3]) + b"Old" + bytes(17) + bytes([90 - k, 0]) for k in range(10))
open(d + "/top", "wb").write(top)
PY
damaged=0 failed=0 noisy=0 killed=0
for _ in $(seq "$runs"); do
  dir="$work/run"
  # A play folder as seeded: the shipped files (the start screen's pictures too).
  rm -rf "$dir" && mkdir "$dir" && cp "$build"/data/* "$dir/"
  cp "$work/cfg" "$dir/KROX.CFG" && cp "$work/top" "$dir/KROX.TOP"
  (cd "$dir" && exec "$krox" --skip-intro >"$work/out" 2>&1) &
  pid=$!
  sleep "0.0$(( RANDOM % 21 + 10 ))"
  kill -TERM $pid
  set +e
  wait $pid
  rc=$?
  set -e
  cmp -s "$work/top" "$dir/KROX.TOP" || damaged=$((damaged + 1))
  if [ $rc -eq 143 ]; then
    killed=$((killed + 1))  # the signal came before the program took it
  elif [ $rc -ne 0 ]; then
    failed=$((failed + 1))
  fi
  [ -s "$work/out" ] && noisy=$((noisy + 1))
done
echo "startup quit with FM: $runs runs, $damaged damaged, $failed exited non-zero," \
  "$noisy said something, $killed ended by the signal before the program took it"
