#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Lighthouse on the published web page: the site served by tools/web-server.py on a
# loopback port, Lighthouse 12.2.3 (pinned with bench/lighthouse/package-lock.json) with
# the Chromium on PATH, BENCH_PHONE_RUNS (5) runs of its phone preset and
# BENCH_DESKTOP_RUNS (2) of its desktop preset; the four categories' scores of each run,
# the layout shift and the largest paint, written to bench/LIGHTHOUSE_RESULTS.md
# (BENCH_OUT elsewhere). Goals: performance 95 on the phone in every run, the others 100.
#   usage: bench/lighthouse.sh [WEB-BUILD-DIR]   (default build-web)
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
web=$(cd "${1:-$src/build-web}" && pwd)
phone=${BENCH_PHONE_RUNS:-5}
desktop=${BENCH_DESKTOP_RUNS:-2}
results=${BENCH_OUT:-$src/bench/LIGHTHOUSE_RESULTS.md}
[ -f "$web/site/sw.js" ] || { echo "no $web/site (tools/web.sh --build-only)"; exit 1; }
chrome=${KROX_CHROMIUM:-$(command -v chromium || true)}
[ -n "$chrome" ] || { echo "needs chromium on PATH"; exit 1; }
[ -x "$src/bench/lighthouse/node_modules/.bin/lighthouse" ] || npm ci --prefix "$src/bench/lighthouse" --no-audit --no-fund
work=$(mktemp -d)
server=""
trap '[ -n "$server" ] && kill $server 2>/dev/null; rm -rf "$work"' EXIT

python3 -u "$src/tools/web-server.py" "$web/site" --port 0 >"$work/server" 2>/dev/null &
server=$!
for _ in $(seq 100); do grep -q 'http://' "$work/server" 2>/dev/null && break; sleep 0.05; done
url="$(grep -o 'http://[^ ]*' "$work/server" | sed 's/?.*//')?skip-intro"
flags="--headless=new --disable-gpu --no-first-run --disable-background-networking --disable-component-update --disable-sync"
[ "$(id -u)" = 0 ] && flags="$flags --no-sandbox"
export CHROME_PATH=$chrome

run() {  # run NAME PRESET-FLAGS...
  local name=$1
  shift
  "$src/bench/lighthouse/node_modules/.bin/lighthouse" "$url" --quiet --output=json --output-path="$work/$name.json" \
    --chrome-flags="$flags" "$@" >/dev/null 2>"$work/$name.log" || { cat "$work/$name.log" >&2; exit 1; }
  # shellcheck disable=SC2016 # JavaScript for node, not the shell's to expand
  node -e '
    const r = JSON.parse(require("fs").readFileSync(process.argv[1], "utf8"));
    const c = r.categories, a = r.audits, s = (k) => Math.round(c[k].score * 100);
    console.log(`| ${process.argv[2]} | ${s("performance")} | ${s("accessibility")} | ${s("best-practices")} | ${s("seo")} | ` +
                `${a["cumulative-layout-shift"].displayValue} | ${a["largest-contentful-paint"].displayValue} | ` +
                `${a["total-blocking-time"].displayValue} |`);' "$work/$name.json" "$name"
}
loadStart=$(cut -d' ' -f1-3 /proc/loadavg)
rows=()
for i in $(seq "$phone"); do rows+=("$(run "phone-$i")"); done
for i in $(seq "$desktop"); do rows+=("$(run "desktop-$i" --preset=desktop)"); done
loadEnd=$(cut -d' ' -f1-3 /proc/loadavg)
state="$(git -C "$src" rev-parse --short HEAD 2>/dev/null || echo unknown)$(git -C "$src" diff --quiet HEAD -- . ":!bench/LIGHTHOUSE_RESULTS.md" 2>/dev/null || echo ', with changes')"
{
  echo "# Lighthouse results"
  echo ""
  echo "Written by \`bench/lighthouse.sh\` on $(date -u '+%Y-%m-%d %H:%M UTC'); do not edit by hand."
  echo ""
  echo "- build: $web ($state), served by tools/web-server.py"
  echo "- Lighthouse $("$src/bench/lighthouse/node_modules/.bin/lighthouse" --version), $("$chrome" --version 2>/dev/null | head -1), node $(node --version)"
  echo "- machine: $(lscpu | sed -n 's/^Model name: *//p' | head -1), $(nproc) cores; load average at start $loadStart, at the end $loadEnd (shared)"
  echo "- the phone preset is Lighthouse's default (a slow 4G network and a 4 x slower CPU, simulated)"
  echo ""
  echo "| run | performance | accessibility | best practices | SEO | layout shift | largest paint | blocking time |"
  echo "|---|---:|---:|---:|---:|---:|---:|---:|"
  printf '%s\n' "${rows[@]}"
} >"$results"
cat "$results"
echo "wrote $results"
