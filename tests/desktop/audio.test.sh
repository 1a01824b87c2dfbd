#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The sound reaches the host's audio device: SDL's disk driver stands in for a sound
# card and records what krox plays (48 kHz, 16-bit, mono): silence in the menu loop,
# then no more (the silent machine closes its device), and the clicks of the level
# start and of a jump once a game runs, through the device opened again. The driver
# starts its file afresh at every opening.
source "$(dirname "$0")/xvfb.sh"
cd "$work"
start_xvfb
start_krox SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw"
wait_for_main_screen
loud() { od -An -v -td2 -w2 "$work/audio.raw" | awk '$1 > 3000 || $1 < -3000 {n++} END {print n + 0}'; }
bytes() { stat -c %s "$work/audio.raw"; }
# Half a second of the menu loop recorded, all of it silent.
took_half_a_second() { [ "$(bytes)" -ge 48000 ]; }
wait_until "the device took almost nothing in 15 s" took_half_a_second
n=$(loud)
[ "$n" -eq 0 ] || fail "$n loud samples in the menu loop"
# Five seconds of silence close the device: its file stops growing.
lastBytes=$(bytes)
stopped() {
  sleep 1
  local now
  now=$(bytes)
  [ "$now" = "$lastBytes" ] && return 0
  lastBytes=$now
  return 1
}
wait_until "the device never closed in the silent menu loop" stopped
# The level start clicks, then a jump's click (counted in the file as it is then,
# or in the new one if the device closed and opened again meanwhile).
heard() {
  local now
  now=$(bytes)
  if [ "$now" -lt "$sinceBytes" ]; then since=0; fi
  sinceBytes=$now
  [ "$(loud)" -gt $((since + 40)) ]
}
# Presses the key KEY again every EVERY seconds until a click is heard (a slow machine,
# the sanitizer build under load, may not take a key in time).
key=""
every=0
pressedAt=0
press_until_heard() {
  if [ $((SECONDS - pressedAt)) -ge "$every" ]; then
    xdotool key "$key"
    pressedAt=$SECONDS
  fi
  heard
}
# G again every 3 s: in a game G does nothing.
since=0 sinceBytes=0 key=g every=3 pressedAt=-3
wait_until "no clicks heard from the level start" press_until_heard
# The level start empties the keyboard buffer, maybe after its first clicks were
# heard (a slow build takes longer): the jump's key is pressed again every 2 s until
# a click is heard.
sleep 1.5
since=$(loud) sinceBytes=$(bytes) key=KP_6 every=2 pressedAt=-2
wait_until "no click heard from the jump" press_until_heard
close_window "$window"
wait_krox
[ "$rc" -eq 0 ] || fail "exit $rc: $(cat "$work/krox.out")"
echo "audio: ok"
