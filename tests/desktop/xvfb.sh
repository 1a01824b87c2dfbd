# Shared by the desktop tests: a private Xvfb server, krox started on it, and skips
# (exit 77) when the tools or the desktop build are missing.
set -euo pipefail
work=$(mktemp -d)
xvfbPid=""
kroxPid=""
cleanup() {
  chmod -R u+w "$work" 2>/dev/null || true
  [ -n "$kroxPid" ] && kill "$kroxPid" 2>/dev/null || true
  [ -n "$xvfbPid" ] && kill "$xvfbPid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }
skip() { echo "SKIP: $*"; exit 77; }

need() {
  for tool in "$@"; do command -v "$tool" >/dev/null || skip "$tool is not installed (tools/setup-debian.sh)"; done
}
[ -x "$KROX_BIN/krox" ] || skip "krox is not built (KROX_DESKTOP=OFF)"
need Xvfb xdotool

# Starts Xvfb with a 1280 x 1024 screen on a free display and exports DISPLAY.
start_xvfb() {
  local fdFile="$work/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fdFile" 2>"$work/xvfb.log" &
  xvfbPid=$!
  for _ in $(seq 100); do
    [ -s "$fdFile" ] && break
    sleep 0.05
  done
  [ -s "$fdFile" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  export DISPLAY=":$(head -1 "$fdFile")"
  unset WAYLAND_DISPLAY
}

# Starts krox (in the current directory, more environment as arguments) and waits
# for its window; sets kroxPid and window. The start screen is left out: these tests
# run in folders without its picture files, and want the main screen at once.
start_krox() {
  # In the sanitizer build the system's display, audio and bus libraries (dbus, Mesa,
  # ALSA, loaded and unloaded by SDL) leak at exit; the game's own code is checked for
  # leaks by the headless tests.
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" env KROX_SKIP_INTRO=1 "$@" "$KROX_BIN/krox" >"$work/krox.out" 2>&1 &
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
