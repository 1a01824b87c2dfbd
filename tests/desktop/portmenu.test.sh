#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The port menu in the window: F12 opens it over the picture, the machine stands
# still while it is open (the countdown does not move) and no key pressed in it
# reaches the game; Esc closes it. Its Screenshot writes the file and the message over
# the picture names it (the file holds the game's picture alone); Volume steps the
# volume; Fullscreen fills the display; Language and Start screen are kept in krox.ini
# for the next start, which follows them; Quit asks the game's own question.
# Shift+F12 is the port's own screenshot key. KROX_PORT_SHOTS=DIR keeps the window's
# pictures of the menu and the messages there.
source "$(dirname "$0")/xvfb.sh"
need convert compare identify xwd xwininfo
cd "$work"
mkdir desk pictures
export XDG_PICTURES_DIR="$work/pictures"
zeit="66x15+250+331"  # the countdown on the page
same() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = 0 ]; }
crop() { convert "$1" -crop "$2" +repage "$3"; }
changed() { compare -metric AE "$1" "$2" null: 2>&1 || true; }
window_png() { xwd -silent -id "$window" | convert xwd:- "$1"; }
keep() { if [ -n "${KROX_PORT_SHOTS:-}" ]; then mkdir -p "$KROX_PORT_SHOTS"; window_png "$KROX_PORT_SHOTS/$1"; fi; }
shots_reported() { grep -c '^krox: screenshot ' krox.out || true; }
wait_shots() {
  for _ in $(seq 50); do [ "$(shots_reported)" -ge "$1" ] && return 0; sleep 0.1; done
  fail "no screenshot reported: $(cat krox.out)"
}
ini="$XDG_CONFIG_HOME/krox/krox.ini"

start_xvfb
cd desk
kroxArgs=(--size 1280x960 --test-input-log "$work/input.log")
start_krox SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null
cd ..
sleep 1.5
xdotool key g
sleep 2.5
page_shot game.png
: >input.log

# F12: the menu covers the middle of the picture, and time stands still under it.
xdotool key F12
sleep 0.5
page_shot m1.png
keep menu-de.png
crop game.png 200x150+220+100 mid0.png
crop m1.png 200x150+220+100 mid1.png
n=$(changed mid0.png mid1.png)
[ "$n" -gt 1000 ] || fail "F12: no menu over the picture ($n pixels changed)"
# Keys in the menu: moving (the cursor keys, the keypad), letters, the game's keys.
xdotool key Down Up KP_2 KP_8 g x Left Right
sleep 2
page_shot m2.png
crop m1.png "$zeit" z1.png
crop m2.png "$zeit" z2.png
same z1.png z2.png || fail "the countdown went on while the menu was open"
[ ! -s input.log ] || fail "keys in the menu reached the game: $(cat input.log)"

# Screenshot (the third row, under Continue and Replays): the file, the message naming
# it, no menu in the file.
xdotool key Down Down Return
wait_shots 1
shot=$(sed -n 's/^krox: screenshot //p' krox.out | tail -1)
[ "$(identify -format %wx%h "$shot")" = 1280x960 ] || fail "the screenshot is not 1280x960"
sleep 0.3
keep message-de.png
page_shot msg.png
# The message goes after two seconds; the game went on meanwhile.
sleep 2.5
page_shot after.png
crop msg.png 640x40+0+290 foot1.png
crop after.png 640x40+0+290 foot2.png
n=$(changed foot1.png foot2.png)
[ "$n" -gt 200 ] || fail "no message over the picture after the screenshot, or it stayed ($n)"
convert "$shot" -sample '640x350!' shotpage.png
crop shotpage.png 200x150+220+100 mid2.png
n=$(changed mid0.png mid2.png)
[ "$n" -lt 100 ] || fail "the screenshot holds the menu ($n pixels differ from the game's picture)"
crop after.png "$zeit" z3.png
same z2.png z3.png && fail "the countdown did not go on after the menu closed"
[ ! -s input.log ] || fail "the screenshot's keys reached the game: $(cat input.log)"

# Shift+F12, the port's own screenshot key.
xdotool key shift+F12
wait_shots 2

# Volume (row 6) down twice, then Esc.
xdotool key F12 Down Down Down Down Down Left Left
sleep 0.3
keep volume-de.png
xdotool key Escape
sleep 0.3

# Fullscreen (row 4) covers the Xvfb screen, and again goes back.
xdotool key F12 Down Down Down Return
wait_until "Fullscreen: the window did not fill the screen" has_size 1280x1024
xdotool key Return
wait_until "Fullscreen: the window did not come back" has_size 1280x960
xdotool key Escape

# Language (row 8) and Start screen (row 9), for the next start.
xdotool key F12 Down Down Down Down Down Down Down Return Down Return
sleep 0.3
keep next-start-de.png
xdotool key Escape
# (The fullscreen switch moved the picture under the pointer: the game's mouse follows.)
keys_given() { grep -v '^move ' input.log || true; }
grep -qx 'language=en' "$ini" || fail "the language chosen is not in krox.ini: $(cat "$ini" 2>&1)"
grep -qx 'start-screen=0' "$ini" || fail "the start screen's choice is not in krox.ini"
[ -z "$(keys_given)" ] || fail "keys of the menu reached the game: $(keys_given)"

# A click on the first row, Continue, closes the menu; the click is the menu's.
page_shot open0.png
xdotool key F12
sleep 0.3
xdotool mousemove --window "$window" 460 288 click 1
sleep 0.5
page_shot open1.png
crop open0.png 200x150+220+100 o0.png
crop open1.png 200x150+220+100 o1.png
n=$(changed o0.png o1.png)
[ "$n" -lt 300 ] || fail "a click on Continue did not close the menu ($n pixels)"
[ -z "$(grep '^buttons' input.log || true)" ] || fail "the click reached the game: $(cat input.log)"

# Quit (the last row, one up from the first), in the menu loop after the game is
# given up: the game's own quit question.
xdotool key Escape
sleep 2
xdotool key Return
sleep 1
page_shot loop.png
: >input.log
xdotool key F12 Up Return
sleep 0.5
[ "$(keys_given)" = "key 0 45" ] || fail "Quit did not ask the game's question alone: $(keys_given)"
page_shot quit.png
crop loop.png 200x150+220+100 mid0.png
crop quit.png 200x150+220+100 mid3.png
n=$(changed mid0.png mid3.png)
[ "$n" -gt 500 ] || fail "no quit question on the screen"
xdotool key Return  # yes: the game ends
wait_krox
[ "$rc" = 0 ] || fail "exit $rc: $(cat krox.out)"
grep -qx 'volume=80' "$ini" || fail "the volume is not remembered: $(cat "$ini")"

# The next start is English and leaves the start screen out (no --skip-intro given).
cd desk
kroxArgs=(--size 1280x960)
kroxIntro=1 start_krox
cd ..
sleep 1.5
xdotool key F12
sleep 0.5
keep menu-en.png
page_shot en.png
printf 'wait 1500\nshot %s\n' "$work/en-ref.png" |
  "$headless" --skip-intro --lang en --dir "$work/desk" >/dev/null
crop en.png 640x12+0+0 bar.png
crop en-ref.png 640x12+0+0 bar-ref.png
n=$(changed bar.png bar-ref.png)
[ "$n" -lt 50 ] || fail "the next start is not English and without the start screen ($n pixels)"
xdotool key Escape
# Replays (row 2): the first run is kept; Enter shows it in a window of its own.
xdotool key F12 Down Return
sleep 0.4
keep replays-en.png
xdotool key Return
watcher=""
for _ in $(seq 50); do
  watcher=$(xdotool search --name '^Krox$' 2>/dev/null | grep -vx "$window" | head -1 || true)
  [ -n "$watcher" ] && break
  sleep 0.1
done
[ -n "$watcher" ] || fail "Enter on a kept replay opened no window of its own"
# (Esc leaves it; a short record may have ended and closed its window already.)
xdotool key --window "$watcher" Escape 2>/dev/null || true
close_window "$window"
wait_krox
echo "portmenu: ok"
