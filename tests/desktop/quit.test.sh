#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Closing the window, SIGTERM, SIGINT, SIGHUP (the terminal closed) and SIGQUIT end
# krox with exit code 0, the top ten saved; without a display it says so in one line
# and exits non-zero.
source "$(dirname "$0")/xvfb.sh"
cd "$work"

out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$KROX_BIN/krox" 2>&1) && fail "ran without a display"
[ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || fail "no-display message is not one line: $out"
grep -q "krox-headless" <<<"$out" || fail "no-display message does not name krox-headless: $out"

start_xvfb
start_krox
wait_for_main_screen
close_window "$window"
wait_krox
[ "$rc" -eq 0 ] || fail "closing the window: exit $rc: $(cat "$work/krox.out")"
[ "$(stat -c %s "$work/KROX.TOP")" = 230 ] || fail "closing the window did not save the top ten"
rm -f "$work/KROX.TOP"

# Job control on, so that the background krox does not ignore SIGINT.
set -m
for signal in TERM INT HUP QUIT; do
  start_krox
  wait_for_main_screen
  kill -"$signal" "$kroxPid"
  wait_krox
  [ "$rc" -eq 0 ] || fail "SIG$signal: exit $rc: $(cat "$work/krox.out")"
  [ -s "$work/KROX.TOP" ] || fail "SIG$signal did not save the top ten"
  rm -f "$work/KROX.TOP"
done

# A save that fails (a folder where the score file should be) is told in one line
# naming the file, the exit code is the I/O result (5), the folder stays.
mkdir "$work/KROX.TOP"
start_krox
wait_for_main_screen . "the window never showed the read error over the main screen"
kill -TERM "$kroxPid"
wait_krox
[ "$rc" -eq 5 ] || fail "failed save: exit $rc: $(cat "$work/krox.out")"
grep -c "top ten was not saved to .*KROX.TOP: .*5" "$work/krox.out" | grep -qx 1 ||
  fail "failed save not reported: $(cat "$work/krox.out")"
[ -d "$work/KROX.TOP" ] || fail "the folder in the score file's place went"
echo "quit: ok"
