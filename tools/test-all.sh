#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Checks the code's layout and the scripts (tools/lint.sh); builds Krox with gcc as it
# is released and with clang under ASan/UBSan, both with warnings as errors, and runs
# every test with CTest in both; the unit and runner tests also with TSan; then builds
# the web version and tests it in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
tools/lint.sh
for variant in release sanitize; do
  dir=build-ci-$variant
  flags=(-DCMAKE_BUILD_TYPE=Release -DKROX_WERROR=ON)
  compilers=(CC=gcc CXX=g++)
  # The sanitizer build is also the clang build: two compilers' warnings for one more build.
  if [ "$variant" = sanitize ]; then
    flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DKROX_WERROR=ON -DKROX_SANITIZE=ON)
    compilers=(CC=clang CXX=clang++)
  fi
  env "${compilers[@]}" cmake -S . -B "$dir" -G Ninja "${flags[@]}"
  cmake --build "$dir" -j "$jobs"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$dir" --output-on-failure -j "$jobs"
done
# ThreadSanitizer, where the host's threads meet the game thread: the unit tests and the
# runner's end-to-end tests (labels unit and runner), with only the targets they need.
dir=build-ci-tsan
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKROX_WERROR=ON -DKROX_TSAN=ON -DKROX_DESKTOP=OFF
cmake --build "$dir" -j "$jobs" --target krox_tests krox-headless krox-levels
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir "$dir" --output-on-failure -j "$jobs" -L 'unit|runner'
# The web version takes its font tables and data files from the release build.
export KROX_NATIVE_BUILD=$PWD/build-ci-release
tools/web.sh --build-only
# One node:test file per topic; the harness lets only a few hold a browser at once.
node --test tests/web/*.test.mjs
