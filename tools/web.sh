#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds Krox for the browser into build-web/ and serves its published site,
# build-web/site, with tools/web-server.py (only the site's files, precompressed, with
# cache lifetimes; docs/web.md gives the same rules for other servers).
#   usage: tools/web.sh [--build-only] [--port N] [--jobs N]
#     --port  the server's port (default 8000; 0 picks a free one)
#     --jobs  parallel compile jobs (default: the cores the load average leaves free, at least 1)
# The web build needs a native build for its font tables and data files: it makes one
# in build-web/native, or uses KROX_NATIVE_BUILD (an existing build folder). SDL2,
# AdPlug and zlib come from Debian's source packages (deb-src entries, see setup-debian.sh),
# fetched once into build-web/sources and built once into build-web/.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/build-web
serve=1
port=8000
jobs=""
usage() { sed -n '5,7p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
while [ $# -gt 0 ]; do
  case $1 in
    --build-only) serve=0 ;;
    --port) [ $# -ge 2 ] || usage; port=$2; shift ;;
    --port=*) port=${1#--port=} ;;
    --jobs) [ $# -ge 2 ] || usage; jobs=$2; shift ;;
    --jobs=*) jobs=${1#--jobs=} ;;
    *) usage ;;
  esac
  shift
done
[[ $port =~ ^[0-9]+$ ]] && [ "$port" -le 65535 ] || { echo "web.sh: --port takes a number up to 65535" >&2; exit 2; }
if [ -z "$jobs" ]; then
  # The cores that the last minute's load leaves free.
  jobs=$(awk -v n="$(nproc)" '{ free = int(n - $1); print (free < 1) ? 1 : free }' /proc/loadavg)
fi
[[ $jobs =~ ^[1-9][0-9]*$ ]] || { echo "web.sh: --jobs takes a number from 1" >&2; exit 2; }

# Debian's emscripten runs its tools with the system's node.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
command -v emcmake >/dev/null || { echo "web.sh: emscripten is missing (tools/setup-debian.sh installs it)" >&2; exit 1; }

native=${KROX_NATIVE_BUILD:-$out/native}
if [ -z "${KROX_NATIVE_BUILD:-}" ]; then
  cmake -S . -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKROX_TESTS=OFF -DKROX_DESKTOP=OFF >/dev/null
fi
cmake --build "$native" -j "$jobs"

# The Debian sources of the SDL2, AdPlug and zlib that the desktop build uses.
sources=$out/sources
mkdir -p "$sources"
fetch() {  # fetch PACKAGE SOURCE-PACKAGE: prints the unpacked folder
  local full version dir
  full=$(dpkg-query -W -f='${source:Version}' "$1" 2>/dev/null) || { echo "web.sh: $1 is not installed" >&2; exit 1; }
  version=${full#*:}  # the folder's name has no epoch (zlib's 1:)
  dir=$sources/$2-${version%-*}
  if [ ! -f "$dir/.unpacked" ]; then
    rm -rf "$dir"
    (cd "$sources" && apt-get source -q "$2=$full" >&2) ||
      { echo "web.sh: apt-get source $2=$full failed; are deb-src entries set up (tools/setup-debian.sh)?" >&2; exit 1; }
    touch "$dir/.unpacked"
  fi
  echo "$dir"
}
sdl2=$(fetch libsdl2-dev libsdl2)
adplug=$(fetch libadplug-dev adplug)
zlib=$(fetch zlib1g-dev zlib)

emcmake cmake -S src/host/web -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DKROX_NATIVE_BUILD="$native" -DKROX_SDL2_SOURCE="$sdl2" -DKROX_ADPLUG_SOURCE="$adplug" \
  -DKROX_ZLIB_SOURCE="$zlib" >/dev/null
cmake --build "$out" -j "$jobs"
echo "Built $out/site"

if [ "$serve" = 1 ]; then
  exec python3 "$root/tools/web-server.py" "$out/site" --port "$port"
fi
