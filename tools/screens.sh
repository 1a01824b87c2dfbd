#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Takes a headless screenshot of every screen, window and dialog of the game in one
# language: tools/screens.sh BIN_DIR de|en OUT_DIR. BIN_DIR holds krox-headless and
# the built data/ folder; the shots are OUT_DIR/NN-name.png, the same on every run.
set -euo pipefail
bin="$1/krox-headless"
data="$1/data"
lang="$2"
out="$3"
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The keys that open the menus and answer the dialogs differ between the languages.
# German is the default and needs no option (so the script also runs an older runner).
langOption=()
if [ "$lang" = en ]; then
  langOption=(--lang en)
  file=Alt-F options=Alt-O help=Alt-H quit=q
else
  file=Alt-D options=Alt-O help=Alt-H quit=b
fi

# A run in a fresh play folder: the shipped data, a two-level set whose levels are
# cleared by two jumps to the right, and a score file too short to be read.
run() {
  local name="$1" script="$2" options="${3:---skip-intro}"
  rm -rf "$work/play" && mkdir "$work/play"
  cp "$data"/* "$work/play/"
  printf '\x02\xc0\0\0\0\0\0\0\0\x01\x01\xc0\0\0\0\0\0\0\0\x01\x01' >"$work/play/KROX.XRL"
  printf 'short' >"$work/play/BAD.TOP"
  [ "$name" = io-error ] && mkdir "$work/play/KROX.TOP"  # cannot be created: error 5
  # shellcheck disable=SC2086 # the options, each a word of their own
  printf '%s\nshot %s\n' "$script" "$out/$name.png" |
    "$bin" --dir "$work/play" "${langOption[@]}" $options >/dev/null
}

# The script that opens item N (0 the first) of a menu, then waits.
item() {
  printf 'wait 1000\nkey %s\n' "$1"
  [ "$2" -eq 0 ] || printf 'key Down %s\n' "$2"
  printf 'key Enter\nwait %s' "${3:-300}"
}

run 01-loading 'wait 5' ' '
run 02-portrait 'wait 2100' ' '
run 03-main 'wait 1000'
run 04-menu-file "wait 1000
key $file
wait 300"
run 05-menu-options "wait 1000
key $options
wait 300"
run 06-menu-help "wait 1000
key $help
wait 300"
run 07-sound "$(item $options 0)"
run 08-start-level "$(item $options 1)"
run 09-player-name "$(item $options 2)"
run 10-quit "wait 1000
key Alt-X
wait 300"
run 11-open-score-file "$(item $file 1 500)"
run 12-new-score-file "$(item $file 2)"
run 13-file-exists "$(item $file 2)
type BAD.TOP
key Enter
wait 300"
run 14-open-level-file "$(item $file 3 500)"
run 15-read-error "$(item $file 1)
key Alt-N
key Backspace 5
type BAD.TOP
key Enter
wait 500"
run io-error "wait 1000
key Alt-X
key $quit
wait 500"
mv "$out/io-error.png" "$out/16-io-error.png"
run 17-rules "$(item $help 0 500)"
run 18-info "$(item $help 1 3000)"
run 19-game "wait 1000
key g
wait 2500"
run 20-next-level "wait 1000
key g
wait 2500
key KP6
key KP6
wait 1500"
run 21-game-over "wait 1000
key g
wait 2500
key KP8
wait 1500"
# The waiting text between the start screen and the main screen stands for a moment.
run 22-building 'wait 4840' ' '
