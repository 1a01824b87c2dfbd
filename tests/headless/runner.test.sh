#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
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
out=$(printf 'wait 500\npixel 10 65\n' | "$bin" --dir "$work" --adapter 8514 --skip-intro)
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
# Lines of white space alone are blank, whatever the white space.
out=$(printf '\v\n\f\n\r\r\n' | "$bin" --dir "$work" --skip-intro) || fail "blank lines: exit $?"
[ "$out" = running ] || fail "blank lines: $out"
# A folder that is not there: one clear line, exit 64, nothing run.
for option in "--dir $work/missing" "--drive D=$work/missing"; do
  set +e
  # shellcheck disable=SC2086 # the option and its folder: two arguments
  "$bin" $option </dev/null >"$work/out" 2>"$work/err"; rc=$?
  set -e
  [ $rc -eq 64 ] || fail "$option: exit $rc"
  [ "$(wc -l <"$work/err")" -eq 1 ] && grep -q "no such folder '$work/missing'" "$work/err" ||
    fail "$option: $(cat "$work/err")"
  [ ! -s "$work/out" ] || fail "$option ran: $(cat "$work/out")"
done

# Two runs of the same script give the same screenshots.
script=$'wait 1000\nkey g\nwait 2500\nkey KP6\nwait 300\nshot SHOT\n'
for run in 1 2; do
  mkdir -p "$work/run$run"
  echo "${script//SHOT/$work/run$run/shot.png}" | "$bin" --dir "$work/run$run" --skip-intro >/dev/null
done
cmp -s "$work/run1/shot.png" "$work/run2/shot.png" || fail "two runs differ"
[ "$(head -c 8 "$work/run1/shot.png" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] || fail "not a PNG"

# --audio writes what was played in machine time: 48 kHz, 16-bit, mono; a jump's
# click on the speaker is in it, and silence before the game.
printf 'wait 1000\nkey g\nwait 400\nkey KP6\nwait 500\n' |
  "$bin" --dir "$work/run1" --skip-intro --audio "$work/a.wav" >/dev/null
header=$(head -c 44 "$work/a.wav" | od -An -tx1 | tr -d ' \n')
[ "${header:0:8}" = 52494646 ] && [ "${header:16:8}" = 57415645 ] || fail "not a WAV file"
[ "${header:44:4}" = 0100 ] || fail "not mono"
[ "${header:48:8}" = 80bb0000 ] || fail "not 48 kHz"
[ "${header:68:4}" = 1000 ] || fail "not 16-bit"
size=$(stat -c %s "$work/a.wav")
seconds=$(( (size - 44) / 96000 ))
[ "$seconds" -ge 1 ] && [ "$seconds" -le 2 ] || fail "audio of $seconds s for 2 s of machine time"
loud=$(tail -c +45 "$work/a.wav" | od -An -v -td2 -w2 | awk '$1 > 3000 || $1 < -3000 {n++} END {print n + 0}')
[ "$loud" -gt 40 ] || fail "no click heard ($loud loud samples)"
quiet=$(head -c $((44 + 96000)) "$work/a.wav" | tail -c 96000 | od -An -v -td2 -w2 |
  awk '$1 > 300 || $1 < -300 {n++} END {print n + 0}')
[ "$quiet" -eq 0 ] || fail "sound before the game ($quiet samples)"

# SIGTERM ends the program as closing the desktop's window does: the top ten saved,
# exit 0; a save that fails is told in one line naming the file, exit with its code.
# Long enough to outlast the signal however fast idle waits run (3 years of machine time).
for _ in $(seq 1000); do echo 'wait 100000000'; done >"$work/long.txt"
for case in saved failed; do
  mkdir -p "$work/sig-$case"
  [ $case = failed ] && mkdir "$work/sig-$case/KROX.TOP"
  "$bin" --skip-intro --dir "$work/sig-$case" --script "$work/long.txt" >"$work/out" 2>"$work/err" &
  pid=$!
  sleep 0.5
  kill -TERM $pid
  set +e
  wait $pid; rc=$?
  set -e
  if [ $case = saved ]; then
    [ $rc -eq 0 ] && [ "$(stat -c %s "$work/sig-$case/KROX.TOP")" = 230 ] ||
      fail "SIGTERM: exit $rc, $(cat "$work/err")"
  else
    [ $rc -eq 5 ] || fail "SIGTERM, failed save: exit $rc"
    [ "$(wc -l <"$work/err")" -eq 1 ] && grep -q "not saved to $work/sig-$case/KROX.TOP" "$work/err" ||
      fail "SIGTERM, failed save: $(cat "$work/err")"
  fi
done
