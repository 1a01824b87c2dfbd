# SPDX-License-Identifier: GPL-2.0-or-later
# Shared by the desktop tests: a private Xvfb server, krox started on it, and skips
# (exit 77) when the tools or the desktop build are missing.
# shellcheck shell=bash
set -euo pipefail
work=$(mktemp -d)
xvfbPid=""
wmPid=""
kroxPid=""
kroxArgs=()
cleanup() {
  chmod -R u+w "$work" 2>/dev/null || true
  [ -n "$kroxPid" ] && kill "$kroxPid" 2>/dev/null || true
  [ -n "$wmPid" ] && kill "$wmPid" 2>/dev/null || true
  [ -n "$xvfbPid" ] && kill "$xvfbPid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# The window's remembered settings (krox.ini) stay in the test's own folder.
export XDG_CONFIG_HOME="$work/config"
# ... and so do the replays it keeps of every run.
export XDG_DATA_HOME="$work/data"
fail() { echo "FAIL: $*"; [ -n "${KROX_TEST_KEEP:-}" ] && cp -r "$work" "$KROX_TEST_KEEP"; exit 1; }
skip() { echo "SKIP: $*"; exit 77; }

need() {
  for tool in "$@"; do command -v "$tool" >/dev/null || skip "$tool is not installed (tools/setup-debian.sh)"; done
}
[ -x "$KROX_BIN/krox" ] || skip "krox is not built (KROX_DESKTOP=OFF)"
# The runner of this build, for reference shots (a test may point KROX_BIN elsewhere).
headless="$KROX_BIN/krox-headless"
need Xvfb xdotool

# Starts Xvfb with a screen of the size and depth given (default 1280x1024, 24) on a
# free display and exports DISPLAY. -noreset: a server resets when its last client leaves, and a
# client connecting just then (krox, while xdotool looks for its window) is refused.
start_xvfb() {
  local fdFile="$work/display"
  Xvfb -displayfd 3 -noreset -screen 0 "${1:-1280x1024}x${2:-24}" -nolisten tcp 3>"$fdFile" 2>"$work/xvfb.log" &
  xvfbPid=$!
  for _ in $(seq 100); do
    [ -s "$fdFile" ] && break
    sleep 0.05
  done
  [ -s "$fdFile" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  local display
  display=$(head -1 "$fdFile")
  export DISPLAY=":$display"
  unset WAYLAND_DISPLAY
}

# Starts openbox, a window manager, on the display; sets wmPid.
# Openbox names itself on the root window before it manages windows (on a first start
# it may first spend many seconds loading its theme and fonts), so it is ready once it
# has framed a window of its own.
start_wm() {
  # A fresh openbox now and then names itself and then frames no window at all (seen
  # only in brand-new roots under full load): such a start is ended and made again.
  local attempt
  for attempt in 1 2 3; do
    openbox >"$work/openbox.log" 2>&1 &
    wmPid=$!
    wait_until "openbox did not start" wm_running
    wm_frames_probe && return 0
    echo "(openbox framed no window, start $attempt of 3: $(tail -2 "$work/openbox.log" | tr '\n' ' ')$(cat "$work/probe.log" 2>/dev/null))"
    kill "$wmPid" 2>/dev/null || true
    wait "$wmPid" 2>/dev/null || true
    wmPid=""
    for _ in $(seq 50); do wm_running || break; sleep 0.1; done
  done
  # With "optional" the caller leaves its part with a window manager out instead.
  [ "${1:-}" = optional ] && return 1
  fail "openbox framed no window in three starts"
}
# Whether openbox frames a probe window of our own within about 30 s.
wm_frames_probe() {
  xmessage -name krox-wm-probe -geometry +0+0 probe >"$work/probe.log" 2>&1 &
  local probePid=$! probe=""
  for _ in $(seq 300); do
    probe=$(xdotool search --classname krox-wm-probe 2>/dev/null | head -1 || true)
    [ -n "$probe" ] && [[ "$(xprop -id "$probe" _NET_FRAME_EXTENTS 2>&1 || true)" == *"="* ]] && break
    probe=""
    sleep 0.1
  done
  kill "$probePid" 2>/dev/null || true
  wait "$probePid" 2>/dev/null || true
  [ -n "$probe" ]
}
wm_running() { [[ "$(xprop -root _NET_SUPPORTING_WM_CHECK 2>&1 || true)" == *"window id"* ]]; }

# Starts krox (in the current directory, more environment as arguments, krox's own
# options in the array kroxArgs) and waits for its window; sets kroxPid and window.
# The start screen is left out (unless kroxIntro is set): these tests run in folders
# without its picture files, and want the main screen at once.
start_krox() {
  local intro=(--skip-intro)
  [ -n "${kroxIntro:-}" ] && intro=()
  # In the sanitizer build the system's display, audio and bus libraries (dbus, Mesa,
  # ALSA, loaded and unloaded by SDL) leak at exit; the game's own code is checked for
  # leaks by the headless tests.
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" env "$@" "$KROX_BIN/krox" "${intro[@]}" "${kroxArgs[@]}" >"$work/krox.out" 2>&1 &
  kroxPid=$!
  window=""
  for _ in $(seq 100); do
    window=$(xdotool search --name '^Krox$' 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    kill -0 "$kroxPid" 2>/dev/null || fail "krox ended at start: $(cat "$work/krox.out")"
    sleep 0.1
  done
  [ -n "$window" ] || fail "no window named Krox"
}

# Waits for krox to end; its exit code in rc.
# shellcheck disable=SC2034 # rc is the tests' to read
wait_krox() {
  rc=0
  for _ in $(seq 100); do
    kill -0 "$kroxPid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$kroxPid" 2>/dev/null && fail "krox did not end"
  wait "$kroxPid" || rc=$?
  kroxPid=""
}

# Sends the window manager's close request to the window.
close_window() {
  local helper="$work/wm_close"
  [ -x "$helper" ] || ${CC:-cc} -o "$helper" "$KROX_SRC/tests/desktop/wm_close.c" -lX11 ||
    skip "cannot build the close helper (needs a C compiler and libX11)"
  "$helper" "$1"
}

# The window's picture scaled back to the page: the 4:3 rectangle the window shows
# it in (letterboxed, centred), each page pixel taken at its centre.
page_shot() {
  local w h pw ph
  read -r w h < <(xwininfo -id "$window" | awk '/Width:/ {w = $2} /Height:/ {print w, $2}')
  if [ $((w * 480)) -gt $((h * 640)) ]; then pw=$((h * 640 / 480)) ph=$h; else pw=$w ph=$((w * 480 / 640)); fi
  xwd -silent -id "$window" | convert xwd:- -crop "${pw}x${ph}+$(((w - pw) / 2))+$(((h - ph) / 2))" +repage \
    -sample '640x350!' "$1" || fail "no window shot"
}

# Number of differing pixels of two page shots, with the areas drawn by the -draw
# primitives of $3 blanked in both; colours count as the same within shotFuzz (a
# percentage: a screen of fewer bits per colour rounds the page's colours).
shotFuzz=0
differing() {
  local n
  convert "$1" -fill black -draw "$3" "$work/a.png"
  convert "$2" -fill black -draw "$3" "$work/b.png"
  n=$(compare -fuzz "$shotFuzz%" -metric AE "$work/a.png" "$work/b.png" null: 2>&1 || true)
  [[ "$n" =~ ^[0-9]+$ ]] || fail "compare: $n"
  echo "$n"
}

# Waits until the window shows what the page shot $1 shows outside the areas of $2,
# at most 15 s; fails with $3 (or a message of its own) if it never does. With $4
# ("X Y", window coordinates) the pointer is parked there before each look.
wait_for_screen() {
  local n=""
  for _ in $(seq 60); do
    # Off to the screen's corner and back: a motion into the window each time, also
    # after the game's mouse reset has put its pointer back to the middle.
    # shellcheck disable=SC2086 # "X Y": two arguments
    [ -n "${4:-}" ] && xdotool mousemove 0 0 mousemove --window "$window" $4
    page_shot "$work/waiting.png"
    n=$(differing "$work/waiting.png" "$1" "$2")
    [ "$n" = 0 ] && return 0
    sleep 0.25
  done
  fail "${3:-the window never showed the expected screen} ($n pixels differ)"
}

# Polls the command given until it succeeds, at most 15 s; fails with $1 (a fixed text)
# if it never does.
wait_until() {
  local what=$1
  shift
  for _ in $(seq 150); do
    "$@" && return 0
    sleep 0.1
  done
  fail "$what"
}

# The window's size as WIDTHxHEIGHT.
window_size() { xwininfo -id "$window" | awk '/Width/ {w = $2} /Height/ {print w "x" $2}'; }
has_size() { [ "$(window_size)" = "$1" ]; }
# Waits until the window has the size $1; fails with $2.
wait_size() {
  for _ in $(seq 150); do
    has_size "$1" && return 0
    sleep 0.1
  done
  fail "$2: the window is $(window_size), not $1"
}

# Waits until the window shows the main screen as krox-headless draws it from a copy
# of the game's files (DOS names) in the folder $1 (default: the current one), the
# stars left out; fails with $2.
wait_for_main_screen() {
  local ref="$work/main-screen" f
  rm -rf "$ref"
  mkdir -p "$ref/dir"
  for f in "${1:-.}"/*; do
    [[ "$(basename "$f")" =~ ^[A-Z0-9_-]{1,8}(\.[A-Z0-9_-]{1,3})?$ ]] && cp -r "$f" "$ref/dir/"
  done
  printf 'wait 1500\nshot %s\n' "$ref/main.png" | "$headless" --skip-intro --dir "$ref/dir" >/dev/null ||
    fail "krox-headless did not draw the main screen"
  wait_for_screen "$ref/main.png" "rectangle 3,76 315,330" "${2:-the window never showed the main screen}" "300 500"
}

# A page shot (file $1) once the window's picture has stopped changing: two looks in a
# row the same outside the areas of $2.
settled_page_shot() {
  local n=""
  page_shot "$1"
  for _ in $(seq 60); do
    sleep 0.1
    page_shot "$work/settling.png"
    n=$(differing "$work/settling.png" "$1" "${2:-rectangle 0,0 0,0}")
    cp "$work/settling.png" "$1"
    [ "$n" = 0 ] && return 0
  done
  fail "the window's picture never settled ($n pixels changed between two looks)"
}
