#!/bin/bash
# The headless runner end to end: adapters, the exit line, bad scripts, screenshots
# and the repeatability of two runs of the same script.
set -euo pipefail
bin="$KROX_BIN/krox-headless"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# A CGA or Hercules card ends the program with its message and exit code 0.
for adapter in cga hercules; do
  out=$(echo "wait 100" | "$bin" --dir "$work" --adapter $adapter)
  [ "$out" = $'EGA or VGA required. Program terminated\nexit 0' ] || fail "$adapter: $out"
done

# An IBM 8514 starts like VGA; the script ends first: "running", exit 0.
out=$(printf 'wait 500\npixel 10 65\n' | "$bin" --dir "$work" --adapter 8514)
[ "$out" = $'pixel 10 65 7\nrunning' ] || fail "8514: $out"

# A bad script line or option names the line and exits 64, before anything runs.
set +e
printf 'wait 100\njump 3\n' | "$bin" --dir "$work" >/dev/null 2>"$work/err"; rc=$?
set -e
[ $rc -eq 64 ] || fail "bad line exit $rc"
grep -q "line 2" "$work/err" || fail "bad line message: $(cat "$work/err")"
set +e
"$bin" --adapter mda </dev/null >/dev/null 2>&1; rc=$?
set -e
[ $rc -eq 64 ] || fail "bad option exit $rc"

# Two runs of the same script give the same screenshots.
script=$'wait 1000\nkey g\nwait 2500\nkey KP6\nwait 300\nshot SHOT\n'
for run in 1 2; do
  mkdir -p "$work/run$run"
  echo "${script//SHOT/$work/run$run/shot.png}" | "$bin" --dir "$work/run$run" >/dev/null
done
cmp -s "$work/run1/shot.png" "$work/run2/shot.png" || fail "two runs differ"
[ "$(head -c 8 "$work/run1/shot.png" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] || fail "not a PNG"
