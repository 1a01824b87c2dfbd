#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs the Debian 12 packages that building, playing and testing Krox need, and
# the npm package that drives the browser test.
set -euo pipefail
cd "$(dirname "$0")/.."
packages=(
  build-essential cmake ninja-build pkg-config
  # The second compiler (the sanitizer build) and the reviewers' checks (tools/lint.sh).
  clang libclang-rt-14-dev clang-format-14 shellcheck
  libsdl2-dev libadplug-dev libpng-dev zlib1g-dev
  libgtest-dev
  hershey-fonts-data console-setup-linux
  strace xvfb xdotool x11-apps x11-utils x11-xkb-utils imagemagick libx11-dev libxtst-dev openbox
  # A Wayland compositor for the desktop's Wayland test (its output a window on Xvfb).
  weston
  # The Debian package: cpack finds the programs with file and their libraries with
  # dpkg-shlibdeps (dpkg-dev, below); its test validates the desktop entry, the
  # AppStream metainfo and the man pages, and lets lintian judge the package.
  file desktop-file-utils appstream groff-base lintian
  # The web version: the compiler, dpkg-source for Debian's SDL2 and AdPlug sources,
  # brotli for the precompressed files, tools/web.sh's server (python3) and the browser
  # and runtime of its tests.
  emscripten dpkg-dev brotli python3 chromium nodejs
)
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive

# The web build compiles SDL2 and AdPlug from Debian's source packages (apt-get
# source): where no source entries are configured, add them for the same archives
# as the binary entries.
if ! grep -rqsE '^[[:space:]]*(deb-src[[:space:]]|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed -E 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
      $sudo tee /etc/apt/sources.list.d/krox-deb-src.sources >/dev/null
  elif grep -qsE '^[[:space:]]*deb[[:space:]]' /etc/apt/sources.list; then
    grep -E '^[[:space:]]*deb[[:space:]]' /etc/apt/sources.list | sed -E 's/^([[:space:]]*)deb /\1deb-src /' |
      $sudo tee /etc/apt/sources.list.d/krox-deb-src.list >/dev/null
  fi
fi

$sudo apt-get update -q
$sudo apt-get install -y -q "${packages[@]}"
# npm comes with some builds of nodejs and is a package of its own in others.
command -v npm >/dev/null || $sudo apt-get install -y -q npm
# playwright-core, as locked in tests/web/package-lock.json (it drives the chromium above).
npm ci --prefix tests/web --no-audit --no-fund
