#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# `cmake --install` puts the programs, the data, the desktop entry and the icon in
# place, as Debian lays out games; the installed krox, started anywhere, plays in $XDG_DATA_HOME/krox, seeded
# once with the shipped files; the shipped files stay as they were.
source "$(dirname "$0")/xvfb.sh"
prefix="$work/prefix"
cmake --install "$KROX_BIN" --prefix "$prefix" >/dev/null || fail "cmake --install"
for f in games/krox games/krox-headless games/krox-levels share/applications/krox.desktop \
  share/metainfo/org.krox.Krox.metainfo.xml share/doc/krox/copyright share/doc/krox/changelog.gz share/man/man6/krox.6.gz \
  share/icons/hicolor/{32x32,48x48,64x64,128x128}/apps/krox.png; do
  [ -f "$prefix/$f" ] || fail "not installed: $f"
done
for f in krox-picture krox-portrait; do
  [ ! -x "$KROX_BIN/$f" ] || [ -x "$prefix/games/$f" ] || fail "not installed: games/$f"
done
# The icon is drawn from the game's look: the cyan of the stones, the blue of the
# figure on a stone, and the black of the star field are all in it.
need identify convert
colours=$(convert "$prefix/share/icons/hicolor/64x64/apps/krox.png" -format %c histogram:info:)
for c in '#55FFFF' '#0000AA' '#000000'; do
  grep -qi "$c" <<<"$colours" || fail "the icon has no $c"
done
[ "$(identify -format %wx%h "$prefix/share/icons/hicolor/128x128/apps/krox.png")" = 128x128 ] || fail "icon size"
"$prefix/games/krox-levels" --help >/dev/null 2>&1 || "$prefix/games/krox-levels" help >/dev/null 2>&1 ||
  fail "the installed krox-levels does not run"
shipped="$prefix/share/games/krox"
[ -d "$shipped" ] || fail "no data folder"
for f in "$KROX_SRC"/data/*.*; do
  case "$f" in *.desktop) continue ;; esac
  cmp -s "$f" "$shipped/$(basename "$f")" || fail "data file not installed: $f"
done
# The start screen's nine files, built from their sources.
for name in VELKARO.XRP {KAP,DEX,FIS,LOM}.{XRP,XRI}; do
  cmp -s "$KROX_BIN/data/$name" "$shipped/$name" || fail "not installed: $name"
done
grep -q '^Exec=krox$' "$prefix/share/applications/krox.desktop" || fail "desktop entry"

# Some shipped file for the seeding to copy, also before the game has data files.
echo "shipped" >"$shipped/SEED.TXT"
chmod -R a-w "$shipped"
start_xvfb
mkdir "$work/elsewhere" && cd "$work/elsewhere"
export XDG_DATA_HOME="$work/xdg"
KROX_BIN="$prefix/games" start_krox
wait_for_main_screen "$XDG_DATA_HOME/krox"
close_window "$window"
wait_krox
[ "$rc" -eq 0 ] || fail "installed krox: exit $rc: $(cat "$work/krox.out")"
play="$XDG_DATA_HOME/krox"
[ -d "$play" ] || fail "no play folder $play"
for f in "$shipped"/*; do
  cmp -s "$f" "$play/$(basename "$f")" || fail "play folder not seeded with $(basename "$f")"
done
[ -f "$play/KROX.TOP" ] || fail "closing the window did not save the top ten"
[ -w "$play/SEED.TXT" ] || fail "the player's copy is not writable"
[ -z "$(ls -A "$work/elsewhere")" ] || fail "installed krox wrote into the current directory"

# Seeded once: what the player changed stays so.
echo "mine" >"$play/SEED.TXT"
: >"$play/extra"
KROX_BIN="$prefix/games" start_krox
wait_for_main_screen "$XDG_DATA_HOME/krox"
close_window "$window"
wait_krox
[ "$(cat "$play/SEED.TXT")" = mine ] || fail "the player's file was overwritten"
chmod -R u+w "$shipped"
echo "install: ok"
