#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds Krox (the game, the headless runner and the tools, so that `cmake --install build`
# works afterwards) and plays it in build/play, a folder seeded with the shipped data.
# The arguments go to krox: tools/play.sh --lang en --size 1280x960
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DKROX_TESTS=OFF
cmake --build build
cmake --build build --target play-folder
cd build/play
exec ../krox "$@"
