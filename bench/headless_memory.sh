#!/usr/bin/env bash
# Peak resident memory of a headless run: bench/headless_memory.sh [FRAMES] [extra tossway flags...]
set -euo pipefail
cd "$(dirname "$0")/.."
frames=${1:-600}
shift || true
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
/usr/bin/time -f "peak_rss_kb=%M elapsed_s=%e" ./build/app/tossway --headless --frames "$frames" --data-dir "$data" "$@" \
  2>&1 >/dev/null | grep -E '^peak_rss_kb='
