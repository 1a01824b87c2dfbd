#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# What a frame of the twinkling menu loop costs the window's thread and the game
# thread, which puts the frames to the X server: their system calls, counted by
# strace. A frame of a few changed pixels is put without waiting for a reply, and
# the window's thread sleeps in one wait that looks at the X connection once: a
# round trip a frame, or SDL's event pumping several times a frame, makes it
# several times as many. The picture stays what the window must show.
source "$(dirname "$0")/xvfb.sh"
need strace
cd "$work"
start_xvfb
kroxArgs=(--test-stats "$work/stats")
start_krox
wait_for_main_screen . "the window does not show the main screen"
wait_until "krox wrote no stats file" [ -s "$work/stats" ]
game=$(grep -lx krox-game /proc/"$kroxPid"/task/*/comm | head -1 | cut -d/ -f5)
[ -n "$game" ] || fail "no game thread named krox-game"
presented() { awk '/^presented/ { print $2 }' "$work/stats"; }
before=$(presented)
timeout 3 strace -f -o "$work/calls.txt" -p "$kroxPid" 2>"$work/strace.log" ||
  [ -s "$work/calls.txt" ] || skip "strace cannot trace here: $(head -2 "$work/strace.log")"
# The stats file is rewritten every 250 ms: the first rewrite after the trace counts
# its frames whole.
traced=$(cat "$work/stats")
rewritten() { [ "$(cat "$work/stats")" != "$traced" ]; }
wait_until "the stats file was not rewritten" rewritten
frames=$(($(presented) - before))
# One line a call (a call interrupted by another thread's goes on in a "resumed" line).
calls=$(awk -v main="$kroxPid" -v game="$game" '($1 == main || $1 == game) && $2 !~ /^<\.\.\./' "$work/calls.txt" | wc -l)
[ "$frames" -ge 30 ] || fail "only $frames frames in 3 s of twinkling stars"
perFrame=$(awk -v c="$calls" -v f="$frames" 'BEGIN { printf "%.1f", c / f }')
echo "$frames frames, $calls system calls ($perFrame a frame) on the window's and the game's thread"
awk -v p="$perFrame" 'BEGIN { exit !(p <= 12) }' ||
  fail "$perFrame system calls a frame: $(awk -v main="$kroxPid" -v game="$game" '($1 == main || $1 == game) { sub(/\(.*/, "", $2); print $2 }' "$work/calls.txt" | sort | uniq -c | sort -rn | head -6 | tr '\n' ' ')"
wait_for_main_screen . "the window does not show the main screen"
close_window "$window"
wait_krox
[ "$rc" -eq 0 ] || fail "exit $rc"
echo "present_cost: ok"
