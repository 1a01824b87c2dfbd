#!/bin/bash
# The sound reaches the host's audio device: SDL's disk driver stands in for a sound
# card and records what krox plays (48 kHz, 16-bit, mono): silence in the menu loop,
# the clicks of the level start and of a jump once a game runs.
source "$(dirname "$0")/xvfb.sh"
cd "$work"
start_xvfb
start_krox SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw"
sleep 1.5
quietBytes=$(stat -c %s "$work/audio.raw")
xdotool key g
sleep 1
xdotool key KP_6
sleep 1
close_window "$window"
wait_krox
[ "$rc" -eq 0 ] || fail "exit $rc: $(cat "$work/krox.out")"
loud() { od -An -v -td2 -w2 | awk '$1 > 3000 || $1 < -3000 {n++} END {print n + 0}'; }
[ "$quietBytes" -gt 48000 ] || fail "the device took almost nothing in 1.5 s ($quietBytes bytes)"
n=$(head -c "$quietBytes" "$work/audio.raw" | loud)
[ "$n" -eq 0 ] || fail "$n loud samples in the menu loop"
n=$(tail -c +"$((quietBytes + 1))" "$work/audio.raw" | loud)
[ "$n" -gt 40 ] || fail "no clicks heard from the game ($n loud samples)"
echo "audio: ok"
