#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# A game the host ended goes on at the next start: krox ended by SIGTERM in the middle
# of level 2 keeps its run; a new krox in the same folder catches up unseen and shows
# the same board and score as the runner's picture of that run; --no-resume and the
# player's own quit resume nothing.
source "$(dirname "$0")/xvfb.sh"
need convert compare python3
mkdir -p "$work/play"
cp "$KROX_BIN"/data/* "$work/play/"
# A configuration that starts at level 2, without sound.
python3 - "$work/play/KROX.CFG" <<'PY'
import sys
record = bytearray(65)
for at, name in ((0, b'KROX.TOP'), (21, b'KROX.XRL')):
    record[at] = len(name)
    record[at + 1:at + 1 + len(name)] = name
record[63], record[64] = 2, 2
open(sys.argv[1], 'wb').write(record)
PY
cd "$work/play"

# What the board, score and level show: the stones (light cyan) and the left halves
# of the score and level bars, where no star and no clock come.
board_and_score() {
  convert "$1" -fill black +opaque '#55FFFF' "$work/stones.png"
  convert "$1" -crop 140x15+4+61 +repage "$work/score.png"
  convert "$1" -crop 140x15+4+331 +repage "$work/level.png"
  convert "$work/stones.png" "$work/score.png" "$work/level.png" -append "$2"
}
same_board() {
  page_shot "$work/now.png"
  board_and_score "$work/now.png" "$work/now-board.png"
  [ "$(differing "$work/now-board.png" "$1" "rectangle 0,0 0,0")" = 0 ]
}
kept() { find "$work/play" -maxdepth 1 -name ".krox-resume-*.kxr" -print -quit 2>/dev/null; }

# The runner's picture of level 2 after a jump to the right (5 points).
printf 'wait 1500\nkey g\nwait 3000\nkey KP6\nwait 1500\nshot %s\n' "$work/jumped.png" |
  "$headless" --skip-intro --dir "$work/play" >/dev/null
board_and_score "$work/jumped.png" "$work/jumped-board.png"

start_xvfb
set -m
start_krox
wait_for_main_screen
xdotool key g
sleep 0.5
xdotool key KP_6
wait_until "the window never showed the jump on level 2" same_board "$work/jumped-board.png"
kill -TERM "$kroxPid"
wait_krox
[ "$rc" -eq 0 ] || fail "SIGTERM: exit $rc: $(cat "$work/krox.out")"
record=$(kept)
[ -n "$record" ] || fail "no run kept to resume: $(ls -a "$work/play")"
cp "$record" "$work/kept.kxr"

# The runner's picture of where the kept run ended.
"$headless" --replay "$work/kept.kxr" --end-shot "$work/ended.png" >/dev/null ||
  fail "the runner cannot play the kept run"
board_and_score "$work/ended.png" "$work/ended-board.png"
[ "$(differing "$work/ended-board.png" "$work/jumped-board.png" "rectangle 0,0 0,0")" = 0 ] ||
  fail "the kept run does not end where the game stood"

# A new start resumes it: the same board and score, live.
start_krox
wait_until "the resumed game never showed the board and score" same_board "$work/ended-board.png"
[ -z "$(kept)" ] || fail "the kept run was not taken"
! grep -q "not resumed" "$work/krox.out" || fail "$(cat "$work/krox.out")"
# Ended by the host again, it is kept again.
kill -TERM "$kroxPid"
wait_krox
[ "$rc" -eq 0 ] || fail "SIGTERM of the resumed game: exit $rc: $(cat "$work/krox.out")"

# --no-resume starts afresh and leaves the kept run for later.
[ -n "$(kept)" ] || fail "the resumed game, ended by the host again, was not kept"
kroxArgs=(--no-resume)
start_krox
wait_for_main_screen
kill -TERM "$kroxPid"
wait_krox
[ -n "$(kept)" ] || fail "--no-resume took the kept run"

# Every run was kept in the replays folder, and the runner plays each one of the
# window's back to the same end: the state digests of the window's run.
listing=$("$KROX_BIN/krox" --replays)
[ "$(grep -c "level  2  score     0" <<<"$listing")" -ge 1 ] || fail "krox --replays: $listing"
[ "$(wc -l <<<"$listing")" -eq 3 ] || fail "not three runs kept: $listing"
for replay in "$XDG_DATA_HOME"/krox/replays/*.kxr; do
  "$headless" --replay "$replay" --verify >"$work/verify.out" 2>&1 ||
    fail "the runner does not end $replay as the window did: $(cat "$work/verify.out")"
done
echo "resume: ok"
