#!/bin/bash
# The sound reaches the host's audio device: SDL's disk driver stands in for a sound
# card and records what krox plays (48 kHz, 16-bit, mono): silence in the menu loop,
# the clicks of the level start and of a jump once a game runs.
source "$(dirname "$0")/xvfb.sh"
cd "$work"
start_xvfb
start_krox SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw"
wait_for_main_screen
loud() { od -An -v -td2 -w2 | awk '$1 > 3000 || $1 < -3000 {n++} END {print n + 0}'; }
bytes() { stat -c %s "$work/audio.raw"; }
# Loud samples recorded after the first $1 bytes.
loud_after() { tail -c +"$(($1 + 1))" "$work/audio.raw" | loud; }
# Half a second of the menu loop, recorded after the main screen showed.
shown=$(bytes)
took_half_a_second() { [ "$(bytes)" -ge $((shown + 48000)) ]; }
wait_until "the device took almost nothing in 15 s" took_half_a_second
quietBytes=$(bytes)
n=$(head -c "$quietBytes" "$work/audio.raw" | loud)
[ "$n" -eq 0 ] || fail "$n loud samples in the menu loop"
# The level start clicks, then a jump's click.
xdotool key g
heard() { [ "$(loud_after "$1")" -gt 40 ]; }
wait_until "no clicks heard from the level start" heard "$quietBytes"
jumpBytes=$(bytes)
xdotool key KP_6
wait_until "no click heard from the jump" heard "$jumpBytes"
close_window "$window"
wait_krox
[ "$rc" -eq 0 ] || fail "exit $rc: $(cat "$work/krox.out")"
echo "audio: ok"
