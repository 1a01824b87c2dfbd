#!/bin/bash
# What a frame of the twinkling menu loop costs the window's thread: its system calls,
# counted by strace. A frame of a few changed pixels is put to the X server without
# waiting for a reply, and one wait a frame looks at the X connection once: a
# round trip a frame, or SDL's event pumping several times a frame, makes it four
# times as many. The picture stays what the window must show.
source "$(dirname "$0")/xvfb.sh"
need strace
cd "$work"
start_xvfb
start_krox KROX_STATS="$work/stats"
sleep 2  # into the menu loop
presented() { awk '/^presented/ { print $2 }' "$work/stats"; }
before=$(presented)
timeout 3 strace -c -o "$work/calls.txt" -p "$kroxPid" 2>"$work/strace.log" ||
  [ -s "$work/calls.txt" ] || skip "strace cannot trace here: $(head -2 "$work/strace.log")"
sleep 0.3  # the stats file is rewritten every 250 ms
frames=$(($(presented) - before))
calls=$(awk '$NF == "total" { print $4 }' "$work/calls.txt")
[ "$frames" -ge 30 ] || fail "only $frames frames in 3 s of twinkling stars"
perFrame=$(awk -v c="$calls" -v f="$frames" 'BEGIN { printf "%.1f", c / f }')
echo "$frames frames, $calls system calls ($perFrame a frame) on the window's thread"
awk -v p="$perFrame" 'BEGIN { exit !(p <= 12) }' ||
  fail "$perFrame system calls a frame: $(sed -n '3,8p' "$work/calls.txt" | awk '{ print $NF, $4 }' | tr '\n' ' ')"
wait_for_main_screen . "the window does not show the main screen"
close_window "$window"
wait_krox
[ "$rc" -eq 0 ] || fail "exit $rc"
echo "present_cost: ok"
