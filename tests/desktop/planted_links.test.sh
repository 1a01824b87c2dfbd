#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Nothing krox writes goes through a name planted beforehand: PrintScreen takes only a
# screenshot name that is free (links planted at every name of the coming seconds,
# dangling or to a victim file, are left alone and the victim stays as it was);
# krox.ini is written through a temporary of its own, so a link at krox.ini.tmp is
# never followed and four instances ended by one SIGTERM all keep their settings.
# A screenshot that cannot be written says why in one line.
source "$(dirname "$0")/xvfb.sh"
cd "$work"
export XDG_PICTURES_DIR="$work/pictures"
mkdir -p "$XDG_PICTURES_DIR" outside "$XDG_CONFIG_HOME/krox"
printf 'victim\n' >outside/victim
ln -s "$work/outside/victim" "$XDG_CONFIG_HOME/krox/krox.ini.tmp"
start_xvfb
start_krox
wait_for_main_screen
# Every name of the next 15 seconds taken: the first a dangling link, the rest links
# to the victim.
now=$(date +%s)
for s in $(seq "$now" $((now + 15))); do
  stamp=$(date -d "@$s" +%Y%m%d-%H%M%S)
  ln -s "$work/outside/dangling.png" "$XDG_PICTURES_DIR/krox-$stamp.png"
  for n in $(seq 2 99); do ln -s "$work/outside/victim" "$XDG_PICTURES_DIR/krox-$stamp-$n.png"; done
done
xdotool key Print
wait_until "the taken names were not reported" grep -q "no screenshot: .*File exists" krox.out
[ "$(cat outside/victim)" = victim ] || fail "the screenshot went through a planted link"
[ ! -e outside/dangling.png ] || fail "the screenshot was made at a dangling link's target"
[ -z "$(find "$XDG_PICTURES_DIR" -type f)" ] || fail "a screenshot among the links: $(find "$XDG_PICTURES_DIR" -type f)"
close_window "$window"
wait_krox
[ "$rc" = 0 ] || fail "exit $rc: $(cat krox.out)"
[ "$(cat outside/victim)" = victim ] || fail "krox.ini was written through the link at krox.ini.tmp"
[ -f "$XDG_CONFIG_HOME/krox/krox.ini" ] && [ ! -L "$XDG_CONFIG_HOME/krox/krox.ini" ] ||
  fail "krox.ini is not a plain file: $(ls -l "$XDG_CONFIG_HOME/krox")"
grep -qx 'width=1280' "$XDG_CONFIG_HOME/krox/krox.ini" || fail "krox.ini: $(cat "$XDG_CONFIG_HOME/krox/krox.ini")"

# A screenshot larger than the file size limit allows: one line with the reason, and
# no part of the file left.
rm -rf "${XDG_PICTURES_DIR:?}"/*
start_krox sh -c 'ulimit -f 8; exec "$@"' limited
wait_for_main_screen
xdotool key Print
wait_until "the failed screenshot was not reported" grep -q "screenshot" krox.out
close_window "$window"
wait_krox
[ "$(grep -c "screenshot" krox.out)" = 1 ] && grep -q "no screenshot: cannot write $XDG_PICTURES_DIR/krox-.*\.png: File too large$" krox.out ||
  fail "the failed screenshot: $(cat krox.out)"
grep -qi "libpng" krox.out && fail "libpng spoke: $(cat krox.out)"
[ -z "$(ls -A "$XDG_PICTURES_DIR")" ] || fail "left of the failed screenshot: $(ls -A "$XDG_PICTURES_DIR")"

# Four instances ended by one SIGTERM all write their settings, none in another's way.
pids=()
for i in 1 2 3 4; do
  ASAN_OPTIONS=detect_leaks=0 "$KROX_BIN/krox" --skip-intro >"$work/krox$i.out" 2>&1 &
  pids+=($!)
done
four_windows() { [ "$(xdotool search --name '^Krox$' 2>/dev/null | wc -l)" = 4 ]; }
wait_until "four windows" four_windows
kill -TERM "${pids[@]}"
for i in 1 2 3 4; do
  rc=0
  wait "${pids[$((i - 1))]}" || rc=$?
  [ "$rc" = 0 ] || fail "instance $i ended with $rc: $(cat "$work/krox$i.out")"
  grep -q "cannot keep" "$work/krox$i.out" && fail "instance $i: $(cat "$work/krox$i.out")"
done
[ "$(ls -A "$XDG_CONFIG_HOME/krox")" = $'krox.ini\nkrox.ini.tmp' ] || fail "temporaries left: $(ls -A "$XDG_CONFIG_HOME/krox")"
grep -qx 'width=1280' "$XDG_CONFIG_HOME/krox/krox.ini" || fail "krox.ini after four: $(cat "$XDG_CONFIG_HOME/krox/krox.ini")"
echo "planted links: ok"
