#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The window's own keys, which never reach the game: Pause halts the machine (the
# countdown and the stars stand still, the title says so) until the next key, which
# is swallowed; PrintScreen writes a 1280 x 960 PNG of what the window shows into
# $XDG_PICTURES_DIR; Ctrl+Alt+M mutes and Ctrl+Alt+Down turns the volume down (also
# during the pause), and both are remembered. With a window manager, a minimised window halts too.
source "$(dirname "$0")/xvfb.sh"
need convert compare identify xwd xwininfo
cd "$work"
mkdir desk pictures
export XDG_PICTURES_DIR="$work/pictures"
# The countdown ("Zeit") on the page.
zeit="66x15+250+331"
same() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = 0 ]; }
zeitOf() { convert "$1" -crop "$zeit" +repage "$2"; }
title() { xdotool getwindowname "$window"; }
wait_title() {
  for _ in $(seq 50); do [ "$(title)" = "$1" ] && return 0; sleep 0.1; done
  fail "the title is '$(title)', not '$1'"
}
loud() { od -An -v -td2 -w2 | awk '$1 > 3000 || $1 < -3000 {n++} END {print n + 0}'; }

start_xvfb
cd desk
kroxArgs=(--size 1280x960 --test-input-log "$work/input.log")
start_krox SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw"
cd ..
sleep 1.5
xdotool key g
sleep 2.5
: >input.log

# Held down (the keyboard repeats it), Pause still halts once.
xdotool keydown Pause
sleep 0.8
xdotool keyup Pause
wait_title "Krox (Pause)"
sleep 0.3
page_shot p1.png
sleep 3
page_shot p2.png
zeitOf p1.png z1.png
zeitOf p2.png z2.png
same z1.png z2.png || fail "the countdown went on during the pause"
# (The message over the picture, "Pause", stands near its foot for two seconds.)
message="rectangle 0,290 639,329"
[ "$(differing p1.png p2.png "$message")" = 0 ] || fail "the screen changed during the pause"

xdotool key Print
# krox says where it wrote the picture once it is written.
shot=""
for _ in $(seq 50); do
  shot=$(sed -n 's/^krox: screenshot //p' krox.out)
  [ -n "$shot" ] && break
  sleep 0.1
done
[ -n "$shot" ] || fail "PrintScreen: no screenshot reported: $(cat krox.out)"
[ "$(dirname "$shot")" = "$XDG_PICTURES_DIR" ] || fail "the screenshot went to $shot, not into \$XDG_PICTURES_DIR"
[[ "$(basename "$shot")" =~ ^krox-[0-9]{8}-[0-9]{6}\.png$ ]] || fail "the screenshot's name: $shot"
[ "$(identify -format %wx%h "$shot")" = 1280x960 ] || fail "the screenshot is $(identify -format %wx%h "$shot")"
xwd -silent -id "$window" | convert xwd:- window.png
# The file holds the game's picture; the window also the message that names the file.
convert window.png -fill black -draw "rectangle 0,800 1279,900" window-nomessage.png
convert "$shot" -fill black -draw "rectangle 0,800 1279,900" shot-nomessage.png
n=$(compare -metric AE window-nomessage.png shot-nomessage.png null: 2>&1 || true)
[ "$n" = 0 ] || fail "the screenshot differs from the window in $n pixels"
# The volume keys work during the pause and do not end it.
xdotool key ctrl+alt+Down
sleep 0.3
[ "$(title)" = "Krox (Pause)" ] || fail "Ctrl+Alt+Down ended the pause"
[ ! -s input.log ] || fail "Pause, PrintScreen or Ctrl+Alt+Down reached the game: $(cat input.log)"

# Esc ends the pause and nothing else: the game runs on (given up, it would stop
# its countdown).
xdotool key Escape
wait_title Krox
sleep 2.5
page_shot p3.png
zeitOf p3.png z3.png
same z2.png z3.png && fail "the countdown did not go on after the pause"
[ ! -s input.log ] || fail "the key that ended the pause reached the game: $(cat input.log)"

# Muted, a jump's click is not heard.
xdotool key ctrl+alt+m
sleep 0.3
quiet=$(stat -c %s audio.raw)
xdotool key KP_6
sleep 1
n=$(tail -c +"$((quiet + 1))" audio.raw | loud)
[ "$n" = 0 ] || fail "$n loud samples while muted"
xdotool key ctrl+alt+m ctrl+alt+Down ctrl+alt+Down ctrl+alt+Down
sleep 0.3
grep -q '^keypad 6$' input.log || fail "the jump did not reach the game: $(cat input.log)"
[ "$(grep -vc '^keypad 6$' input.log)" = 0 ] || fail "the volume keys reached the game: $(cat input.log)"
close_window "$window"
wait_krox
[ "$rc" = 0 ] || fail "exit $rc: $(cat krox.out)"
ini="$XDG_CONFIG_HOME/krox/krox.ini"
grep -qx 'volume=60' "$ini" && grep -qx 'muted=0' "$ini" || fail "the volume is not remembered: $(cat "$ini")"

if command -v openbox >/dev/null; then
  # The countdown's value, read by matching the field against krox-headless's at
  # each second of a game: the seconds gone since the game began.
  mkdir head
  {
    echo "wait 1500" && echo "key g"
    for i in $(seq 0 15); do echo "wait 1000" && echo "shot $work/ref$i.png"; done
  } | "$KROX_BIN/krox-headless" --skip-intro --dir "$work/head" >/dev/null
  for i in $(seq 0 15); do zeitOf "ref$i.png" "refz$i.png"; done
  gone() {
    page_shot now.png
    zeitOf now.png nowz.png
    for i in $(seq 0 15); do same nowz.png "refz$i.png" && echo "$i" && return; done
    fail "the countdown shows none of the values of the game's first 16 seconds"
  }
  start_wm
  cd desk
  start_krox
  cd ..
  sleep 1.5
  xdotool key g
  sleep 2
  before=$(gone)
  xdotool windowminimize --sync "$window"
  sleep 3
  xdotool windowactivate --sync "$window"
  sleep 0.3
  after=$(gone)
  [ $((after - before)) -le 1 ] || fail "the countdown went on while minimised ($before s, then $after s)"
  sleep 2
  [ "$(gone)" -gt "$after" ] || fail "the countdown did not go on after the window came back"
  close_window "$window"
  wait_krox
  [ "$rc" = 0 ] || fail "exit $rc: $(cat krox.out)"
else
  echo "(openbox is not installed: the minimised window is left out)"
fi
echo "hostkeys: ok"
