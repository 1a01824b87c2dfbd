#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Real key presses and mouse events under Xvfb reach the machine as BIOS key words and
# page positions: text through the host's layout (US and German) to code page 437,
# editing and function keys, Alt and Ctrl combinations, the keypad whatever the
# host's Num Lock, the mouse through the scaling and the letterbox.
source "$(dirname "$0")/xvfb.sh"
need setxkbmap
cd "$work"
start_xvfb
setxkbmap -layout us
kroxArgs=(--test-input-log "$work/input.log")
start_krox
wait_for_main_screen
size=$(xdotool getwindowgeometry "$window" | awk '/Geometry/ {print $2}')
[ "$size" = 1280x960 ] || fail "default window size $size, not 2 x 640 x 480 on a 1280 x 1024 screen"

# The pointer parked for the looks at the screen has moved; from here the log is the tests'.
wait_until "the parked pointer's move was not logged" grep -q '^move' "$work/input.log"
: >"$work/input.log"
# What each group of input must post (one line per event), once as many lines came.
check() {
  for _ in $(seq 150); do
    [ "$(wc -l <"$work/input.log")" -ge "$#" ] && break
    sleep 0.1
  done
  diff -a <(printf '%s\n' "$@") "$work/input.log" >"$work/diff" || fail "$(printf '%s\n' "input:" "$(cat "$work/diff")")"
  : >"$work/input.log"
}

# (F12 is the port menu's, F11 the window's fullscreen: neither reaches the game.)
xdotool key F8 F1 F10 F9 shift+F1 Up Down Left Right Home End Prior Next Insert Delete
check "key 0 66" "key 0 59" "key 0 68" "key 0 67" "key 0 84" "key 0 72" "key 0 80" "key 0 75" \
  "key 0 77" "key 0 71" "key 0 79" "key 0 73" "key 0 81" "key 0 82" "key 0 83"
xdotool key Return KP_Enter Escape BackSpace Tab shift+Tab
check "key 13 28" "key 13 28" "key 27 1" "key 8 14" "key 9 15" "key 0 15"
xdotool key alt+d alt+o alt+h alt+n alt+v alt+1 ctrl+a ctrl+z ctrl+Pause
check "key 0 32" "key 0 24" "key 0 35" "key 0 49" "key 0 47" "key 0 120" "key 1 30" "key 26 44" "break"
xdotool type --delay 30 'aZ 5?~'
check "key 97 30" "key 90 44" "key 32 57" "key 53 6" "key 63 53" "key 126 41"
# Keypad digits are keypad events with the host's Num Lock off and on (the machine's
# own Num Lock decides what they mean).
xdotool key KP_8 KP_Home Num_Lock KP_8 KP_4 Num_Lock
check "keypad 8" "keypad 7" "keypad 8" "keypad 4"

# A German layout: umlauts and sharp s in code page 437, AltGr characters (with
# the Euro sign, which code page 437 lacks, dropped), Alt with the letter on the key.
setxkbmap -layout de
xdotool key adiaeresis odiaeresis udiaeresis shift+adiaeresis shift+odiaeresis shift+udiaeresis ssharp \
  ISO_Level3_Shift+q ISO_Level3_Shift+e alt+z
check "key 132 0" "key 148 0" "key 129 0" "key 142 0" "key 153 0" "key 154 0" "key 225 0" "key 64 3" "key 0 44"
setxkbmap -layout us

# The mouse: 1280 x 960 shows the page at twice its width and 960/350 its height.
xdotool mousemove --window "$window" 0 0 mousemove --window "$window" 1279 959 \
  mousemove --window "$window" 700 480 click 3 click 2
check "move 0 0" "move 639 349" "move 350 175" "buttons 2" "buttons 0" "buttons 4" "buttons 0"
# Wider than 4:3: bars left and right, positions clamped to the picture.
# 1280 x 700 shows the picture 933 x 700 from x = 173.
xdotool windowsize "$window" 1280 700
# The picture moved under the pointer that stood still at window (700, 480).
check "move 361 240"
xdotool mousemove --window "$window" 100 100 mousemove --window "$window" 640 350 \
  mousemove --window "$window" 1279 0
check "move 0 50" "move 320 175" "move 639 0"

kill -0 "$kroxPid" 2>/dev/null || fail "krox ended during the input"
close_window "$window"
wait_krox
[ "$rc" -eq 0 ] || fail "exit $rc"
echo "input: ok"
