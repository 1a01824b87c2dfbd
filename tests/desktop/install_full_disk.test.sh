#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The installed krox on a full disk (a small tmpfs in a mount namespace of its own)
# names the host's reason: a first start cannot make the play folder ("No space left
# on device") and ends non-zero; a shipped picture missing from the play folder that
# cannot be put back is reported before the start screen, whose "not found" end then
# exits non-zero. Skipped where no tmpfs can be mounted.
if [ "${1:-}" != inside ]; then
  for how in "unshare -m" "unshare -rm"; do
    if $how mount -t tmpfs -o size=64k tmpfs /mnt 2>/dev/null; then exec $how bash "$0" inside; fi
  done
  echo "SKIP: no tmpfs can be mounted here"
  exit 77
fi
source "$(dirname "$0")/xvfb.sh"
prefix="$work/prefix"
cmake --install "$KROX_BIN" --prefix "$prefix" >/dev/null || fail "cmake --install"
export XDG_DATA_HOME="$work/xdg"
mkdir "$XDG_DATA_HOME"
mount -t tmpfs -o size=256k tmpfs "$XDG_DATA_HOME" || fail "cannot mount in the namespace"
trap 'umount "$XDG_DATA_HOME"; cleanup' EXIT
fill() { dd if=/dev/zero of="$XDG_DATA_HOME/FILL" bs=1k 2>/dev/null || true; }
start_xvfb
cd "$work"
# Runs the installed krox with its start screen until it ends by itself (at most 15 s).
run_krox() {
  "$prefix/games/krox" >"$work/krox.out" 2>&1 &
  kroxPid=$!
  wait_krox
}

# Room for the folder and a file or two, not for all the shipped files.
avail=$(df -k --output=avail "$XDG_DATA_HOME" | tail -1)
dd if=/dev/zero of="$XDG_DATA_HOME/FILL" bs=1k count=$((avail - 40)) 2>/dev/null
run_krox
[ "$rc" != 0 ] || fail "a first start on a full disk ended with 0"
grep -q "cannot make the play folder $XDG_DATA_HOME/krox: .*No space left on device" krox.out ||
  fail "the first start's message: $(cat krox.out)"
grep -q "Input/output error" krox.out && fail "an I/O error for no space: $(cat krox.out)"
[ "$(ls -A "$XDG_DATA_HOME")" = FILL ] || fail "left on the full disk: $(ls -A "$XDG_DATA_HOME")"

# With room the play folder is made; then a portrait goes and the disk fills up.
rm "$XDG_DATA_HOME/FILL"
KROX_BIN="$prefix/games" start_krox
close_window "$window"
wait_krox
[ -f "$XDG_DATA_HOME/krox/KAP.XRP" ] || fail "no play folder: $(cat krox.out)"
rm "$XDG_DATA_HOME/krox/KAP.XRP"
fill
run_krox
[ "$rc" != 0 ] || fail "the start screen's 'not found' ended with 0: $(cat krox.out)"
grep -q "cannot put the shipped file KAP.XRP back into $XDG_DATA_HOME/krox: No space left on device" krox.out ||
  fail "the picture that could not be put back was not reported: $(cat krox.out)"
grep -q "File KAP.XRP not found. Program terminated" krox.out || fail "no 'not found': $(cat krox.out)"
[ "$(grep -n "KAP.XRP" krox.out | head -1 | grep -c "put the shipped")" = 1 ] ||
  fail "the report came after the start screen: $(cat krox.out)"
echo "install full disk: ok"
