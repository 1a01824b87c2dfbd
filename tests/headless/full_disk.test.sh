#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The top ten saved on a full file system (a small tmpfs in a mount namespace of
# its own): the quit's save fails with a disk write error, offers Retry and Abort,
# and the old KROX.TOP stays whole; Abort ends the program (exit 0) with what is
# lost told on standard error, Retry with room again writes the new table. Skipped
# where no tmpfs can be mounted (neither root nor user namespaces).
set -euo pipefail
bin="$KROX_BIN/krox-headless"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [ "${1:-}" != inside ]; then
  for how in "unshare -m" "unshare -rm"; do
    if $how mount -t tmpfs -o size=64k tmpfs "$work" 2>/dev/null; then
      exec $how bash "$0" inside
    fi
  done
  echo "SKIP: no tmpfs can be mounted here"
  exit 77
fi

fail() { echo "FAIL: $*"; exit 1; }
disk="$work/disk"
mkdir "$disk"
mount -t tmpfs -o size=64k tmpfs "$disk" || fail "cannot mount in the namespace"
trap 'umount "$disk"; rm -rf "$work"' EXIT
printf 'wait 0\nkey Alt-X\nkey Enter\nwait 500\nkey a\nwait 500\n' >"$work/abort.txt"
head -c 230 /dev/urandom >"$work/old.top"
cp "$work/old.top" "$disk/KROX.TOP"
# Fill every block that is left.
dd if=/dev/zero of="$disk/FILL" bs=1k 2>/dev/null || true

set +e
"$bin" --skip-intro --dir "$disk" --script "$work/abort.txt" >"$work/out" 2>"$work/err"; rc=$?
set -e
[ $rc -eq 0 ] || fail "full disk, Abort: exit $rc: $(cat "$work/out" "$work/err")"
grep -q "Runtime error" "$work/out" "$work/err" && fail "full disk: a run-time error: $(cat "$work/out")"
grep -q "top ten was not saved to $disk/KROX.TOP: .*(I/O error 101: No space left on device); it held no new results" "$work/err" ||
  fail "full disk, Abort: not told: $(cat "$work/err")"
cmp -s "$work/old.top" "$disk/KROX.TOP" || fail "full disk: the old table is damaged"
[ "$(ls -A "$disk")" = $'FILL\nKROX.TOP' ] || fail "full disk left: $(ls -A "$disk")"

# Retry once there is room again: the script waits in a pipe while the dialog shows.
mkfifo "$work/script"
"$bin" --skip-intro --dir "$disk" <"$work/script" >"$work/out" 2>"$work/err" &
pid=$!
exec 3>"$work/script"
printf 'wait 0\nkey Alt-X\nkey Enter\nwait 500\nshot %s\n' "$work/dialog.png" >&3
for _ in $(seq 100); do [ -s "$work/dialog.png" ] && break; sleep 0.05; done
[ -s "$work/dialog.png" ] || fail "full disk, Retry: no dialog shot"
cmp -s "$work/old.top" "$disk/KROX.TOP" || fail "full disk, Retry: the old table is damaged"
rm "$disk/FILL"
printf 'key r\nwait 500\n' >&3
exec 3>&-
rc=0
wait "$pid" || rc=$?
[ $rc -eq 0 ] || fail "full disk, Retry: exit $rc: $(cat "$work/out" "$work/err")"
[ "$(stat -c %s "$disk/KROX.TOP")" = 230 ] && ! cmp -s "$work/old.top" "$disk/KROX.TOP" ||
  fail "room again: the new table was not written"
[ ! -s "$work/err" ] || fail "full disk, Retry: $(cat "$work/err")"
echo "full disk: ok"
