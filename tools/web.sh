#!/bin/bash
# Builds Krox for the browser into build-web/ and serves it on http://localhost:8000/
# (the page is krox.html, also the folder's index.html).
#   usage: tools/web.sh [--build-only]
# The web build needs a native build for its font tables and data files: it makes one
# in build-web/native, or uses KROX_NATIVE_BUILD (an existing build folder). SDL2 and
# AdPlug come from Debian's source packages (deb-src entries, see setup-debian.sh),
# fetched once into build-web/sources and built once into build-web/.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/build-web
jobs=$(nproc)
serve=1
[ "${1:-}" = --build-only ] && serve=0

# Debian's emscripten runs its tools with the system's node.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
command -v emcmake >/dev/null || { echo "web.sh: emscripten is missing (tools/setup-debian.sh installs it)" >&2; exit 1; }

native=${KROX_NATIVE_BUILD:-$out/native}
if [ -z "${KROX_NATIVE_BUILD:-}" ]; then
  cmake -S . -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKROX_TESTS=OFF -DKROX_DESKTOP=OFF >/dev/null
fi
cmake --build "$native" -j "$jobs"

# The Debian sources of the SDL2 and AdPlug that the desktop build uses.
sources=$out/sources
mkdir -p "$sources"
fetch() {  # fetch PACKAGE SOURCE-PACKAGE: prints the unpacked folder
  local version dir
  version=$(dpkg-query -W -f='${source:Version}' "$1" 2>/dev/null) || { echo "web.sh: $1 is not installed" >&2; exit 1; }
  dir=$sources/$2-${version%-*}
  if [ ! -f "$dir/.unpacked" ]; then
    rm -rf "$dir"
    (cd "$sources" && apt-get source -q "$2=$version" >&2) ||
      { echo "web.sh: apt-get source $2=$version failed; are deb-src entries set up (tools/setup-debian.sh)?" >&2; exit 1; }
    touch "$dir/.unpacked"
  fi
  echo "$dir"
}
sdl2=$(fetch libsdl2-dev libsdl2)
adplug=$(fetch libadplug-dev adplug)

emcmake cmake -S src/host/web -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DKROX_NATIVE_BUILD="$native" -DKROX_SDL2_SOURCE="$sdl2" -DKROX_ADPLUG_SOURCE="$adplug" >/dev/null
cmake --build "$out" -j "$jobs"
echo "Built $out/krox.html"

if [ "$serve" = 1 ]; then
  echo "Serving on http://localhost:8000/ (Ctrl-C stops)"
  cd "$out" && exec python3 -m http.server 8000 --bind 127.0.0.1
fi
