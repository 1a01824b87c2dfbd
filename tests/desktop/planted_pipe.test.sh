#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# A named pipe at krox.ini or at user-dirs.dirs never holds krox: it is reported and
# passed over, the window opens, and SIGTERM or closing the window ends krox with the
# top ten saved. Each run is bounded; the whole test ends within 5 s.
source "$(dirname "$0")/xvfb.sh"
cd "$work"
now_ms() { echo $(($(date +%s%N) / 1000000)); }
deadline=$(($(now_ms) + 4800))
start_xvfb
mkdir -p "$XDG_CONFIG_HOME/krox"
mkfifo "$XDG_CONFIG_HOME/krox/krox.ini" "$XDG_CONFIG_HOME/user-dirs.dirs"
# Polls until the command given succeeds or the deadline passes.
within_deadline() {
  while [ "$(now_ms)" -lt "$deadline" ]; do
    "$@" && return 0
    sleep 0.05
  done
  return 1
}
has_window() { window=$(xdotool search --name '^Krox$' 2>/dev/null | head -1 || true); [ -n "$window" ]; }
printf 'wait 1500\nshot %s\n' "$work/main.png" | "$headless" --skip-intro --dir "$work" >/dev/null ||
  fail "krox-headless did not draw the main screen"
shows_main_screen() {
  # Off to the corner and back: a motion into the window, also after the game's
  # mouse reset put its pointer in the middle.
  xdotool mousemove 0 0 mousemove --window "$window" 300 500
  page_shot "$work/look.png"
  [ "$(differing "$work/look.png" "$work/main.png" "rectangle 3,76 315,330")" = 0 ]
}
ended() { ! kill -0 "$kroxPid" 2>/dev/null; }
for how in TERM close; do
  ASAN_OPTIONS=detect_leaks=0 "$KROX_BIN/krox" --skip-intro >"$work/krox.out" 2>&1 &
  kroxPid=$!
  within_deadline has_window || { kill -9 "$kroxPid"; fail "no window with pipes planted ($how): $(cat krox.out)"; }
  # The main screen shows once start-up has read the top ten.
  within_deadline shows_main_screen || { kill -9 "$kroxPid"; fail "no main screen ($how)"; }
  if [ "$how" = TERM ]; then kill -TERM "$kroxPid"; else close_window "$window"; fi
  within_deadline ended || { kill -9 "$kroxPid"; fail "krox hung on the planted pipes ($how)"; }
  rc=0
  wait "$kroxPid" || rc=$?
  kroxPid=""
  [ "$rc" = 0 ] || fail "exit $rc ($how): $(cat krox.out)"
  [ "$(stat -c %s KROX.TOP)" = 230 ] || fail "the top ten was not saved ($how)"
  grep -q "krox.ini: it is not a plain file" krox.out || fail "the pipe at krox.ini was not reported: $(cat krox.out)"
  grep -q "user-dirs.dirs is not a plain file" krox.out || fail "the pipe at user-dirs.dirs was not reported: $(cat krox.out)"
  [ -p "$XDG_CONFIG_HOME/krox/krox.ini" ] || fail "the pipe at krox.ini was replaced"
  rm -f KROX.TOP
done
echo "planted pipe: ok"
