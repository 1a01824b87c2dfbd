#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The desktop's language: English where the locale names English (LC_ALL, then
# LC_MESSAGES, then LANG decides), German otherwise, and --lang over the locale. Each
# run opens the menu with Alt-F, which only the English menu bar answers, and the
# window must show what krox-headless shows for the same keys in that language.
source "$(dirname "$0")/xvfb.sh"
need import convert compare
cd "$work"
start_xvfb

# The star field, where the pointer is parked, and where the mouse driver puts the
# pointer at start (a new window under a pointer that has not moved yet sees none of
# its moves).
stars="rectangle 3,76 315,330 rectangle 320,175 330,191"
for lang in de en; do
  mkdir "head-$lang"
  printf '%s\n' "wait 1500" "key Alt-F" "wait 500" "shot $work/head-$lang.png" |
    "$KROX_BIN/krox-headless" --dir "$work/head-$lang" --skip-intro --lang $lang >/dev/null
done
! cmp -s head-de.png head-en.png || fail "the headless shots do not tell the languages apart"

# One case a line: the language expected | the environment | krox's arguments.
run=0
while IFS='|' read -r expected environment arguments; do
  run=$((run + 1))
  mkdir "desk$run" && cd "desk$run"
  read -r -a kroxArgs <<<"$arguments"
  # shellcheck disable=SC2086  # the environment's words are separate assignments
  start_krox env -u LC_ALL -u LC_MESSAGES -u LANG $environment
  cd ..
  sleep 1.5
  xdotool mousemove --window "$window" 200 500 mousemove --window "$window" 300 550
  xdotool key alt+f
  wait_for_screen "head-$expected.png" "$stars" "$environment ${arguments}: not the $expected screen" "300 550"
  close_window "$window"
  wait_krox
  [ "$rc" -eq 0 ] || fail "$environment $arguments: exit $rc"
done <<'CASES'
en|LANG=en_GB.UTF-8|
de|LANG=de_DE.UTF-8|
de|LANG=C|
en|LC_MESSAGES=en_US.UTF-8 LANG=de_DE.UTF-8|
de|LC_ALL=de_DE.UTF-8 LANG=en_US.UTF-8|
de|LANG=en_US.UTF-8|--lang de
en|LANG=de_DE.UTF-8|--lang en
CASES

# A bad option: a line saying what --lang takes, exit 64 (a wrong command line), no window.
set +e
"$KROX_BIN/krox" --lang fr >/dev/null 2>"$work/err"; rc=$?
set -e
[ "$rc" -eq 64 ] && grep -q -- "--lang needs de or en" "$work/err" || fail "--lang fr: exit $rc, $(cat "$work/err")"
echo "language: ok"
