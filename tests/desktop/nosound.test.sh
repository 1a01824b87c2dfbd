#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# A machine without a sound device: krox says so in one line and plays on silently,
# without the sound library's own lines (ALSA writes eight of them for a missing card).
source "$(dirname "$0")/xvfb.sh"
cd "$work"
mkdir desk
start_xvfb
cd desk
# ALSA asked for a card that no machine has.
start_krox SDL_AUDIODRIVER=alsa AUDIODEV=hw:97
cd ..
for _ in $(seq 50); do grep -q 'no sound device' krox.out && break; sleep 0.1; done
[ "$(cat krox.out)" = "krox: no sound device; playing silently" ] ||
  fail "not the one line about the missing sound device: $(cat krox.out)"
xdotool key g
sleep 1
kill -0 "$kroxPid" || fail "krox did not play on"
close_window "$window"
wait_krox
[ "$rc" = 0 ] || fail "exit $rc: $(cat krox.out)"
echo "nosound: ok"
