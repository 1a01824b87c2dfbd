#!/bin/bash
# Installs the Debian 12 packages that building, playing and testing Krox need.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libadplug-dev libpng-dev zlib1g-dev
  libgtest-dev
  hershey-fonts-data console-setup-linux
  xvfb xdotool x11-apps x11-xkb-utils imagemagick libx11-dev libxtst-dev
)
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q "${packages[@]}"
