#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# krox --replay FILE shows a record in the window on a scratch copy of its files: a
# run that ended by the program's own quit plays to its end (faster with Right) and
# the window closes; one that ended with the program running stays on its last
# picture, the runner's, until Esc; the player's files and the replays folder are
# left alone; a broken file is refused with exit 65.
source "$(dirname "$0")/xvfb.sh"
need convert compare
mkdir -p "$work/play"
cp "$KROX_BIN"/data/* "$work/play/"
cd "$work/play"
printf 'wait 1500\nkey g\nwait 3000\nkey KP6\nwait 1000\nkey Esc\nwait 30000\nkey Alt-X\nkey Enter\nwait 1000\n' |
  "$headless" --skip-intro --dir "$work/play" --record "$work/quit.kxr" >/dev/null
printf 'wait 1500\nkey g\nwait 3000\nkey KP6\nwait 40000\n' |
  "$headless" --skip-intro --dir "$work/play" --record "$work/open.kxr" >/dev/null
"$headless" --replay "$work/open.kxr" --end-shot "$work/open-end.png" >/dev/null
before=$(sha256sum "$work"/play/* | sha256sum)
# Keys to the window; one that went (krox ended) fails the test with what it said.
press() {
  xdotool key --window "$window" "$@" 2>/dev/null && return 0
  kill -0 "$kroxPid" 2>/dev/null || fail "krox ended before the keys $*: $(cat "$work/krox.out")"
  window=$(xdotool search --name '^Krox$' | head -1)
  xdotool key --window "$window" "$@" || fail "the keys $* did not reach the window"
}

start_xvfb
set -m
# 36 s of machine time: over in time only at 16 times real speed. It ends as the
# runner ends it.
kroxArgs=(--replay "$work/quit.kxr")
start_krox
for _ in 1 2 3; do press Right; done
wait_krox
[ "$rc" -eq 0 ] || fail "the replayed quit: exit $rc: $(cat "$work/krox.out")"
want=$("$headless" --replay "$work/quit.kxr" --verify | sed -n 's/^verified: .*: display/display/p')
[ -n "$want" ] && grep -q "the replay ended as recorded: $want" "$work/krox.out" ||
  fail "the window's replay does not end as the runner's ($want): $(cat "$work/krox.out")"

# 45 s: N skips unseen to the next game, and with none to its end.
kroxArgs=(--replay "$work/open.kxr")
start_krox
press n
wait_for_screen "$work/open-end.png" "rectangle 3,76 315,330 rectangle 160,331 315,345 rectangle 160,61 315,75" \
  "the window never showed where the record ends"
# The window may go between Escape's press and its release: xdotool's word on the
# release does not count, krox's exit does.
xdotool key --window "$window" Escape 2>/dev/null || true
wait_krox
[ "$rc" -eq 0 ] || fail "leaving the replay: exit $rc: $(cat "$work/krox.out")"

[ "$(sha256sum "$work"/play/* | sha256sum)" = "$before" ] || fail "the player's files changed"
[ ! -e "$XDG_DATA_HOME/krox/replays" ] || fail "a replay shown was kept as a run"
printf 'KROXRUN\032\002\000' >"$work/later.kxr"
set +e
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" "$KROX_BIN/krox" --replay "$work/later.kxr" >"$work/bad.out" 2>&1; rc=$?
set -e
[ "$rc" -eq 65 ] && grep -q "later.kxr" "$work/bad.out" || fail "a broken replay: exit $rc: $(cat "$work/bad.out")"
echo "replay: ok"
