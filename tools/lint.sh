#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# What a reviewer checks before reading the code: its layout (clang-format, as
# .clang-format describes it) and every shell script (shellcheck, .shellcheckrc).
# Fails on the first file that differs or the first note; prints nothing else.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z '*.cpp' '*.h' '*.c' | xargs -0 clang-format-14 --dry-run -Werror
# Every script: the .sh files and whatever else starts with a shell's #! line.
scripts=()
while IFS= read -r -d '' f; do
  if [[ "$f" == *.sh ]] || head -n1 "$f" | grep -qE '^#!.*/(env )?(ba)?sh\b'; then scripts+=("$f"); fi
done < <(git ls-files -z)
shellcheck "${scripts[@]}"
