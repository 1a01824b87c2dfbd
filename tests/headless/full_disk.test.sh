#!/bin/bash
# The top ten saved on a full file system (a small tmpfs in a mount namespace of
# its own): the save fails with a disk write error and the old KROX.TOP stays
# whole; with room again the new table is written. Skipped where no tmpfs can be
# mounted (neither root nor user namespaces).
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
printf 'wait 0\nkey Alt-X\nkey Enter\n' >"$work/quit.txt"
head -c 230 /dev/urandom >"$work/old.top"
cp "$work/old.top" "$disk/KROX.TOP"
# Fill every block that is left.
dd if=/dev/zero of="$disk/FILL" bs=1k 2>/dev/null || true

set +e
"$bin" --skip-intro --dir "$disk" --script "$work/quit.txt" >"$work/out" 2>"$work/err"; rc=$?
set -e
[ $rc -eq 101 ] || fail "full disk: exit $rc: $(cat "$work/out" "$work/err")"
cmp -s "$work/old.top" "$disk/KROX.TOP" || fail "full disk: the old table is damaged"
[ "$(ls -A "$disk")" = $'FILL\nKROX.TOP' ] || fail "full disk left: $(ls -A "$disk")"

rm "$disk/FILL"
"$bin" --skip-intro --dir "$disk" --script "$work/quit.txt" >/dev/null || fail "room again: exit $?"
[ "$(stat -c %s "$disk/KROX.TOP")" = 230 ] && ! cmp -s "$work/old.top" "$disk/KROX.TOP" ||
  fail "room again: the new table was not written"
echo "full disk: ok"
