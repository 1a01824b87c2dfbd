#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# `cpack -G DEB` packs krox_VERSION_ARCH.deb laid out as Debian games are, and
# lintian --pedantic finds no error and no warning in it; apt-get
# installs it into a throw-away copy of this system (an overlay over /, as root),
# where the installed krox and krox-headless run. Without root or overlays the
# package's contents are checked and its programs run from an unpacked copy.
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
skip() { echo "SKIP: $*"; exit 77; }
for tool in cpack dpkg-deb dpkg-shlibdeps file; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (tools/setup-debian.sh)"
done
[ -x "$KROX_BIN/krox" ] || skip "krox is not built (KROX_DESKTOP=OFF)"

version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$KROX_BIN/CPackConfig.cmake")
cpack --config "$KROX_BIN/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.log" 2>&1 ||
  fail "cpack: $(tail -20 "$work/cpack.log")"
deb="$work/pkg/krox_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $(basename "$deb"): $(ls "$work/pkg")"

# The contents, as Debian games are laid out.
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|; s|/$||' >"$work/contents"
expected=(
  /usr/games/krox /usr/games/krox-headless /usr/games/krox-levels
  /usr/games/krox-picture /usr/games/krox-portrait
  /usr/share/games/krox/KROX.XRL /usr/share/games/krox/VELKARO.XRP
  /usr/share/man/man6/krox.6.gz /usr/share/man/man6/krox-headless.6.gz /usr/share/man/man6/krox-levels.6.gz
  /usr/share/man/man1/krox-picture.1.gz /usr/share/man/man1/krox-portrait.1.gz
  /usr/share/applications/krox.desktop /usr/share/metainfo/org.krox.Krox.metainfo.xml
  /usr/share/icons/hicolor/{32x32,48x48,64x64,128x128}/apps/krox.png
  /usr/share/doc/krox/copyright /usr/share/doc/krox/changelog.gz /usr/share/lintian/overrides/krox
)
for f in "${expected[@]}"; do
  grep -qxF "$f" "$work/contents" || fail "the package lacks $f"
done
for name in {KAP,DEX,FIS,LOM}.{XRP,XRI}; do
  grep -qxF "/usr/share/games/krox/$name" "$work/contents" || fail "the package lacks $name"
done
outside=$(grep -v '^/usr\(/\|$\)' "$work/contents" | grep -vx '/\?' || true)
[ -z "$outside" ] || fail "files outside /usr: $outside"
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = krox ] && [ "$(field Section)" = games ] || fail "control: $(dpkg-deb -f "$deb")"
# dpkg-shlibdeps worked the libraries out.
for lib in libc6 libsdl2 libpng16 libstdc++6; do
  grep -q "$lib" <<<"$(field Depends)" || fail "Depends lacks $lib: $(field Depends)"
done

# The system's libpng and AdPlug, linked dynamically.
for lib in libpng16-16 libadplug; do
  grep -q "$lib" <<<"$(field Depends)" || fail "Depends lacks $lib: $(field Depends)"
done

# Debian's judge. The sanitizer build is not hardened (its checks replace those).
if grep -q '^KROX_SANITIZE:BOOL=ON' "$KROX_BIN/CMakeCache.txt"; then
  echo "note: lintian judges the package of the normal build, not of the sanitizer build"
elif command -v lintian >/dev/null; then
  lintian --pedantic --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 ||
    fail "lintian --pedantic: $(grep -v 'root privileges' "$work/lintian.log")"
  grep -q '^[EW]: ' "$work/lintian.log" && fail "lintian --pedantic: $(cat "$work/lintian.log")"
  echo "lintian --pedantic: no error, no warning"
else
  fail "lintian is not installed (tools/setup-debian.sh)"
fi

# The programs are stripped, each with a debug link to its debug file beside the package.
root="$work/root"
dpkg-deb -x "$deb" "$root"
for program in "$root"/usr/games/*; do
  file "$program" | grep -q ', stripped' || fail "$(basename "$program") is not stripped"
  if grep -q '^CMAKE_BUILD_TYPE:STRING=RelWithDebInfo' "$KROX_BIN/CMakeCache.txt"; then
    link=$(readelf -p .gnu_debuglink "$program" 2>/dev/null | sed -n 's/^ *\[ *0\] *//p')
    [ -n "$link" ] && [ -f "$(find "$work/pkg/krox-debug" -name "$link" | head -1)" ] ||
      fail "$(basename "$program"): no debug file for its link '$link'"
  fi
done

# The desktop entry, the metainfo and the man pages, from the package itself.
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$root/usr/share/applications/krox.desktop" || fail "desktop-file-validate"
else
  echo "note: desktop-file-validate is not installed"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$root/usr/share/metainfo/org.krox.Krox.metainfo.xml" >"$work/as.log" 2>&1 ||
    fail "appstreamcli validate: $(cat "$work/as.log")"
else
  echo "note: appstreamcli is not installed"
fi
for page in "$root"/usr/share/man/man*/*.gz; do
  name=$(basename "$page" .gz)
  zcat "$page" | grep -qi "^\.TH ${name%.*} ${name##*.} " || fail "$name: no title line for its section"
  if command -v groff >/dev/null; then
    warnings=$(zcat "$page" | groff -man -Tutf8 -ww -z 2>&1 || true)
    [ -z "$warnings" ] || fail "$name: $warnings"
  fi
done
grep -q '^License: GPL-2.0-or-later' "$root/usr/share/doc/krox/copyright" || fail "copyright: no licence"
grep -q 'A. V. Hershey' "$root/usr/share/doc/krox/copyright" || fail "copyright: the Hershey notice is missing"

# What the installed programs must do, run in the system given as $1 ("" for this one).
cat >"$work/use.sh" <<'USE'
set -eu
games=$1/usr/games
"$games/krox" --version | grep -qx "krox $2" || { echo "krox --version: $("$games/krox" --version 2>&1)"; exit 1; }
play=$(mktemp -d)
cp "$1"/usr/share/games/krox/* "$play"
cd "$play"
printf 'wait 500\nkey g\nwait 1000\nshot board.png\n' | "$games/krox-headless" --dir "$play" >"$play/out" 2>&1 ||
  { echo "krox-headless: $(cat "$play/out")"; exit 1; }
file "$play/board.png" | grep -q "PNG image data, 640 x 350" || { echo "krox-headless wrote no shot"; exit 1; }
cd / && rm -rf "$play"
USE

# A throw-away system: an overlay over / whose changes go to a tmpfs, in a mount
# namespace of its own, so nothing of the install reaches the real system.
install_throwaway() {
  local sys="$work/sys"
  mkdir -p "$sys"
  # shellcheck disable=SC2016 # expanded by the inner bash, from its own arguments
  unshare -m --propagation private bash -euc '
    work=$1 sys=$2 deb=$3 version=$4
    mount -t tmpfs krox-pkg "$sys"
    mkdir "$sys/upper" "$sys/scratch" "$sys/root"
    mount -t overlay krox-pkg -o "lowerdir=/,upperdir=$sys/upper,workdir=$sys/scratch" "$sys/root" || exit 3
    mount --rbind /dev "$sys/root/dev"
    mount -t proc proc "$sys/root/proc"
    mount -t tmpfs tmp "$sys/root/tmp"
    cp "$deb" "$work/use.sh" "$sys/root/tmp/"
    chroot "$sys/root" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q \
      -o DPkg::Options::=--no-triggers "/tmp/$(basename "$deb")" >"$work/apt.log" 2>&1 || exit 4
    chroot "$sys/root" dpkg -s krox >/dev/null || exit 4
    chroot "$sys/root" sh /tmp/use.sh "" "$version" >"$work/use.log" 2>&1 || exit 5
  ' _ "$work" "$sys" "$deb" "$version"
}
rc=0
if [ "$(id -u)" -eq 0 ] && command -v unshare >/dev/null && command -v apt-get >/dev/null; then
  install_throwaway || rc=$?
else
  rc=3
fi
case $rc in
  0) echo "installed with apt-get into a throw-away system; krox --version and krox-headless ran there" ;;
  4) fail "apt-get install: $(tail -20 "$work/apt.log")" ;;
  5) fail "the installed programs: $(cat "$work/use.log")" ;;
  *)
    echo "note: no throw-away system here (needs root and overlay mounts): checked with dpkg-deb -c, ran the unpacked programs"
    sh "$work/use.sh" "$root" "$version" || fail "the unpacked programs"
    ;;
esac
echo "package: ok"
