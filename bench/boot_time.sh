#!/bin/sh
# Process start to the first Game frame: tossway --headless with the embedded server and a fresh data dir.
# Headless runs are repeatable, so the first Game frame F is found once from the log and hyperfine then times
# runs of exactly F + 1 frames (each from an empty data dir).
# Usage: bench/boot_time.sh [path/to/tossway]   (default build/app/tossway)
set -eu
exe=${1:-build/app/tossway}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$exe" --headless --frames 600 --data-dir "$work/probe" > "$work/probe.log" 2>&1
frame=$(sed -n 's/.*scene loaded: Game at frame \([0-9]*\).*/\1/p' "$work/probe.log" | head -1)
[ -n "$frame" ] || { echo "boot_time: the Game scene was never reached" >&2; cat "$work/probe.log" >&2; exit 1; }
frames=$((frame + 1))
echo "first Game frame: $frame (virtual time $(echo "scale=3; $frame / 60" | bc) s); timing $frames frames"
hyperfine --warmup 3 --runs 30 --prepare "rm -rf $work/d" "$exe --headless --frames $frames --data-dir $work/d"
