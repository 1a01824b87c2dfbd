#!/bin/bash
# Builds Krox (the game and the headless runner) and plays it in build/play, a folder
# seeded with the shipped data.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DKROX_TESTS=OFF
cmake --build build --target krox-headless
cmake --build build --target play
