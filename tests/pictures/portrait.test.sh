#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# krox-portrait: the shipped sources build into the shipped .XRI files and come back
# as they were; bad input gives one message naming the file and the fault, exit 1.
set -euo pipefail
bin="$KROX_BIN/krox-portrait"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

for name in KAP DEX FIS LOM; do
  src="$KROX_SRC/data/src/portraits/$name.txt"
  "$bin" "$src" "$work/$name.XRI" || fail "$name: build"
  cmp -s "$work/$name.XRI" "$KROX_BIN/data/$name.XRI" || fail "$name: differs from the build's"
  [ "$(stat -c %s "$work/$name.XRI")" -eq 218 ] || fail "$name: not one 218-byte record"
  "$bin" "$work/$name.XRI" "$work/$name.txt" || fail "$name: back to text"
  diff <(grep -v '^#' "$src" | grep -v '^$') "$work/$name.txt" >/dev/null || fail "$name: round trip"
done

# One case a line: the file name, its content (printf format), a word the message has.
bad() {
  local file="$work/$1" rc=0
  # shellcheck disable=SC2059 # the case's content is a printf format of its own
  printf "$2" >"$file"
  "$bin" "$file" "$work/out.${3}" 2>"$work/err" >/dev/null || rc=$?
  [ $rc -eq 1 ] || fail "$1: exit $rc"
  [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$1: not one line: $(cat "$work/err")"
  grep -q "$file" "$work/err" || fail "$1: file not named: $(cat "$work/err")"
  grep -q "$4" "$work/err" || fail "$1: '$4' not said: $(cat "$work/err")"
}
ok='Name: Kap\nDay of Birth: today\n'
bad long.txt "Name: A name that is thirty-one chars\nDay of Birth: x\n" xri "at most 30"
bad sixth.txt "${ok}Master of: 1\nMaster of: 2\nMaster of: 3\nMaster of: 4\nMaster of: 5\nMaster of: 6\n" xri "line 8"
bad unknown.txt "${ok}Hobby: knots\n" xri "Hobby"
bad noname.txt "Day of Birth: x\n" xri "Name"
bad nocolon.txt "${ok}just text\n" xri "line 3"
bad sharps.txt "Name: Fuß\nDay of Birth: x\n" xri "cannot store"
bad euro.txt "Name: 5 €\nDay of Birth: x\n" xri "code page 437"
bad short.XRI "K" txt "too short"
bad length.XRI "\x00\xff$(printf '%0217d' 0)" txt "255"

# A missing input and a pair of extensions it does not convert.
rc=0; "$bin" "$work/none.txt" "$work/x.XRI" 2>"$work/err" || rc=$?
[ $rc -eq 1 ] && grep -q "none.txt" "$work/err" || fail "missing input: exit $rc: $(cat "$work/err")"
rc=0; "$bin" "$work/KAP.XRI" "$work/x.png" 2>"$work/err" || rc=$?
[ $rc -eq 1 ] || fail "xri to png: exit $rc"
echo ok
