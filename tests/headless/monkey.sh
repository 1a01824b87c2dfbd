# SPDX-License-Identifier: GPL-2.0-or-later
# The monkey: random keys and clicks for krox-headless, weighted so that every menu,
# every dialog and the file selector come up again and again. Sourced by the suite's
# short run (monkey.test.sh) and the long one (bench/monkey.sh).
# shellcheck shell=bash
#
#   monkey_script SEED STEPS   prints a script of STEPS random actions; the same
#                              seed gives the same script (bash's RANDOM, seeded)
#   monkey_folder DIR SRC BIN  fills DIR with a play folder: the data files of the
#                              build, a few score and level files, a subfolder
#   monkey_run DIR SCRIPT BIN  runs the script; prints a verdict line and returns 0
#                              when the run ended cleanly (the script's end, or the
#                              program's exit 0), else 1: a crash, a hang, a sanitizer
#                              report, a bad exit code

monkey_pick() { echo "${@:$((RANDOM % $# + 1)):1}"; }

# One action: a menu opened and an item chosen, keys, typing, clicks, a game.
monkey_action() {
  local r=$((RANDOM % 100))
  if [ $r -lt 22 ]; then
    # A menu by its key or a click on its title, then an item.
    if [ $((RANDOM % 2)) -eq 0 ]; then
      echo "key $(monkey_pick Alt-D Alt-O Alt-H)"
    else
      echo "click $(monkey_pick 30 100 190) 26"
    fi
    local down=$((RANDOM % 6))
    [ $down -gt 0 ] && echo "key Down $down"
    if [ $((RANDOM % 4)) -eq 0 ]; then
      echo "click $((RANDOM % 250 + 1)) $((RANDOM % 80 + 39))"
    else
      echo "key $(monkey_pick Enter Enter Enter Esc Right Left)"
    fi
  elif [ $r -lt 50 ]; then
    # Keys a dialog, a text field or the file selector answers.
    echo "key $(monkey_pick Enter Esc Tab Tab Up Down Left Right PgUp PgDn Home End Ins Del \
      Backspace Space a b r o j n s i k z 1 2 5 9 - A B R J N)"
  elif [ $r -lt 58 ]; then
    # A name, a number or a path typed.
    # shellcheck disable=SC1003 # 'D:\' is a DOS path that ends in its backslash
    echo "type $(monkey_pick 7 42 99 0 Hans KROX.TOP '*.*' '*.TOP' '..' 'A:' 'D:\' 'C:\SUB' \
      'NEU.TOP' 'SUB\LEVEL.XRL' 'x.y.z' '           ' 'ÄÖÜäöüß' 12345678901234567890123)"
  elif [ $r -lt 76 ]; then
    # A click anywhere, mostly where dialogs and the file selector have their parts.
    if [ $((RANDOM % 3)) -eq 0 ]; then
      echo "click $((RANDOM % 640)) $((RANDOM % 350))"
    else
      echo "click $((RANDOM % 360 + 140)) $((RANDOM % 220 + 70))"
    fi
  elif [ $r -lt 86 ]; then
    # A game: started with G or a click into the game window, a few jumps.
    echo "key $(monkey_pick g G)"
    echo "wait $((RANDOM % 1500))"
    for _ in $(seq $((RANDOM % 6))); do
      echo "key $(monkey_pick Up Down Left Right KP2 KP4 KP6 KP8 Esc)"
    done
  elif [ $r -lt 91 ]; then
    # Now and then the quit: mostly cancelled in its dialog, rarely confirmed.
    if [ $((RANDOM % 5)) -eq 0 ]; then
      echo "key Alt-X"
      echo "key $(monkey_pick Esc Esc Esc A a - Alt-X Enter)"
    else
      echo "key $(monkey_pick B b Ctrl-Break F1 Alt-Z)"
    fi
  else
    echo "wait $((RANDOM % 3000))"
  fi
}

monkey_script() {
  RANDOM=$1
  for _ in $(seq "$2"); do monkey_action; done
}

monkey_folder() {
  local dir=$1 src=$2 bin=$3
  mkdir -p "$dir/SUB" "$dir/D"
  cp "$bin"/data/*.* "$dir/" 2>/dev/null || true
  cp "$src"/data/*.* "$dir/" 2>/dev/null || true
  head -c 230 /dev/urandom >"$dir/RANDOM.TOP"
  head -c 100 /dev/urandom >"$dir/SHORT.TOP"
  head -c 991 /dev/urandom >"$dir/SUB/LEVEL.XRL"
  [ -f "$dir/KROX.XRL" ] && cp "$dir/KROX.XRL" "$dir/D/OTHER.XRL"
  return 0
}

monkey_run() {
  local dir=$1 script=$2 bin=$3 rc
  set +e
  timeout 600 "$bin/krox-headless" --skip-intro --dir "$dir" --drive A= --drive "D=$dir/D" \
    --script "$script" >"$dir.out" 2>"$dir.err"
  rc=$?
  set -e
  if grep -q -e "ERROR: AddressSanitizer" -e "runtime error:" -e "ERROR: LeakSanitizer" "$dir.err"; then
    echo "sanitizer report (exit $rc): $(grep -m1 -e ERROR -e 'runtime error' "$dir.err")"
    return 1
  fi
  case $rc in
    0) echo "ok: $(tail -1 "$dir.out")"; return 0 ;;
    124) echo "hang: no end after 600 s of real time"; return 1 ;;
    70) echo "stuck or crashed: $(cat "$dir.err")"; return 1 ;;
    *) echo "exit $rc: $(tail -1 "$dir.out") $(head -3 "$dir.err")"; return 1 ;;
  esac
}
