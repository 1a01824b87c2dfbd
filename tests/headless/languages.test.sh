#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The runner's languages: --lang en shows every screen in English, --lang de is the
# default German, the locale changes nothing, and a bad value is refused.
set -euo pipefail
bin="$KROX_BIN/krox-headless"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

bash "$KROX_SRC/tools/screens.sh" "$KROX_BIN" de "$work/de"
LANG=en_GB.UTF-8 LC_ALL=en_GB.UTF-8 LC_MESSAGES=en_GB.UTF-8 \
  bash "$KROX_SRC/tools/screens.sh" "$KROX_BIN" de "$work/de-locale"
bash "$KROX_SRC/tools/screens.sh" "$KROX_BIN" en "$work/en"
shots=("$work/de"/*)
[ "${#shots[@]}" -ge 22 ] || fail "shots missing: $(ls "$work/de")"
for shot in "$work"/de/*.png; do
  name=$(basename "$shot")
  [ -s "$work/en/$name" ] || fail "no English $name"
  cmp -s "$shot" "$work/de-locale/$name" || fail "$name: the locale changed the runner's language"
  # Only the portrait page shows no text of ours, just the portrait file's.
  if [ "$name" = 02-portrait.png ]; then
    cmp -s "$shot" "$work/en/$name" || fail "$name: differs between the languages"
  else
    ! cmp -s "$shot" "$work/en/$name" || fail "$name: the same in English as in German"
  fi
done

# --lang de is the default; a language the program lacks is refused before anything runs.
script=$'wait 1000\nkey Alt-D\nwait 300\nshot SHOT\n'
echo "${script//SHOT/$work/default.png}" | "$bin" --dir "$work" --skip-intro >/dev/null
echo "${script//SHOT/$work/de.png}" | "$bin" --dir "$work" --skip-intro --lang de >/dev/null
cmp -s "$work/default.png" "$work/de.png" || fail "--lang de differs from the default"
for bad in fr "" EN_GB; do
  set +e
  "$bin" --lang "$bad" </dev/null >/dev/null 2>"$work/err"; rc=$?
  set -e
  [ $rc -eq 64 ] || fail "--lang '$bad': exit $rc"
  grep -q -- "--lang needs de or en" "$work/err" || fail "--lang '$bad': $(cat "$work/err")"
done

# A picture that cannot be read stops the program with the console line in its language.
mkdir "$work/bad"
cp "$KROX_BIN"/data/* "$work/bad/"
printf 'K' >"$work/bad/VELKARO.XRP"
out=$(echo "wait 3000" | "$bin" --dir "$work/bad" --lang en)
grep -q "^Error reading the file$" <<<"$out" || fail "English read error: $out"
out=$(echo "wait 3000" | "$bin" --dir "$work/bad")
grep -q "^Fehler beim lesen der Datei$" <<<"$out" || fail "German read error: $out"
