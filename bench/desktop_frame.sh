#!/usr/bin/env bash
# Frame time and peak memory of the windowed game: the Game scene at 540x960 under Xvfb with Mesa's software
# renderer (llvmpipe), vsync and the 60 Hz limiter off so the figure is the work of a frame.
#   bench/desktop_frame.sh [BUILD_DIR] [FRAMES] [extra tossway flags...]
# Prints the runner's frame statistics (median, p95, max; the first 10 frames left out) and the peak RSS.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
frames=${2:-600}
shift 2 || shift $# || true
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
run=(env LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe SDL_AUDIODRIVER=dummy TOSSWAY_VSYNC=0
     /usr/bin/time -f "peak_rss_kb=%M elapsed_s=%e"
     "./$build/app/tossway" --scene Game --frames "$frames" --data-dir "$data" "$@")
if [[ -n "${DISPLAY:-}" ]]; then
  out=$("${run[@]}" 2>&1)
else
  out=$(xvfb-run -a -s "-screen 0 1280x1024x24" "${run[@]}" 2>&1)
fi
grep -E 'desktop: [0-9]+ frames|^peak_rss_kb=' <<<"$out" | sed 's/^\[debug\] //'
