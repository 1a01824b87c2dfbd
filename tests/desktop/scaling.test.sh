#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The window shows the page sharp at every size: window shots at whole multiples of
# 640 x 480 and at sizes between, scaled back to the page (each page pixel at its
# centre), equal krox-headless's page pixel for pixel, so no page column or row is
# lost or merged. The window is smaller than the page in one case: there every glyph
# of the menu bar keeps all its ink columns. Plain nearest scaling (--scale nearest)
# stays available. The window carries the game's icon.
source "$(dirname "$0")/xvfb.sh"
need import convert compare identify
cd "$work"
mkdir desk head
printf '%s\n' "wait 1500" "shot $work/head.png" | "$KROX_BIN/krox-headless" --skip-intro --dir "$work/head" >/dev/null
[ -s head.png ] || fail "krox-headless wrote no screenshot"

# The star field twinkles; the pointer is parked inside it.
stars="rectangle 3,76 315,330"
start_xvfb 2000x1200
cd desk
start_krox
cd ..
# The window carries the game's icon (64 x 64, drawn at build time).
need xprop
# The icon follows the window's creation; give a loaded machine a moment. (xprop's
# output is taken whole: grep -q leaving early would fail the pipe under pipefail.)
icon=""
for _ in $(seq 50); do
  icon=$(xprop -id "$window" _NET_WM_ICON 2>&1 || true)
  [[ "$icon" == *"Icon (64 x 64)"* ]] && break
  sleep 0.1
done
[[ "$icon" == *"Icon (64 x 64)"* ]] || fail "the window has no icon: ${icon:0:200}"

# At the screen's corner, so that the largest size still fits on the screen.
xdotool windowmove "$window" 0 0
# Moved in again at every look: the game's mouse reset at its start puts the pointer
# back to the middle, outside the stars, if the first move came before it.
wait_for_screen head.png "$stars" "" "200 500"

for size in 640x480 1280x960 1000x700 1917x1079; do
  xdotool windowsize "$window" ${size/x/ }
  # The pointer to page (160, 175), among the stars: the centre of the window's left half.
  w=${size%x*} h=${size#*x}
  wait_size "$size" "at $size"
  xdotool mousemove --window "$window" $((w / 2 - w / 4)) $((h / 2))
  wait_for_screen head.png "$stars" "at $size: the page differs from krox-headless's"
done

# 480 x 360, smaller than the page: every ink pixel of the menu bar's glyphs ("Datei",
# "Optionen", "Hilfe", black on white on page rows 16-25) still darkens the window
# pixel that its centre falls into; nearest scaling drops every fourth column.
pixels() {  # $1 image, $2 first row, $3 last row: "x y grey" of each pixel
  convert "$1" -crop "$(identify -format '%w' "$1")x$(($3 - $2 + 1))+0+$2" +repage -colorspace gray \
    -depth 8 txt:- | awk -F'[ ,:()]+' -v y0="$2" 'NR > 1 { print $1, $2 + y0, $4 }'
}
xdotool windowsize "$window" 480 360
wait_size 480x360 "at 480 x 360"
# The window's own pixels once its menu bar (rows 0-29) has stopped changing.
menu_bar() { convert "$1" -crop 480x30+0+0 +repage "$2"; }
import -window "$window" small.png
settled=""
for _ in $(seq 50); do
  sleep 0.1
  import -window "$window" small-again.png
  menu_bar small.png bar.png
  menu_bar small-again.png bar-again.png
  mv small-again.png small.png
  [ "$(compare -metric AE bar.png bar-again.png null: 2>&1 || true)" = 0 ] && settled=1 && break
done
[ -n "$settled" ] || fail "the menu bar never settled at 480 x 360"
pixels head.png 16 25 | awk '$3 < 100' >page-ink.txt
pixels small.png 15 27 >small.txt
[ "$(wc -l <page-ink.txt)" -gt 100 ] || fail "no ink found in the menu bar"
lost=$(awk 'NR == FNR { grey[$1 " " $2] = $3; next }
  { x = int(($1 + 0.5) * 480 / 640); y = int(($2 + 0.5) * 360 / 350); if (grey[x " " y] >= 200) n++ }
  END { print n + 0 }' small.txt page-ink.txt)
[ "$lost" = 0 ] || fail "at 480x360 $lost ink pixels of the menu bar are lost"

close_window "$window"
wait_krox
[ "$rc" -eq 0 ] || fail "exit $rc"
echo "scaling: ok"
