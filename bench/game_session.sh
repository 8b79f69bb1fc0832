#!/usr/bin/env bash
# A 10-minute headless session of the Game scene with a throw every few seconds: peak resident memory
# (/usr/bin/time -v) and resident memory sampled once a second, to show it stays flat after the first minute.
#   bench/game_session.sh [BUILD_DIR] [FRAMES]        (defaults: build, 36000 = 10 min at 60 fps)
# Prints peak_rss_kb, rss_kb at 60 s and at the end, the growth between them, and the error count of the log.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
frames=${2:-36000}
exe="$build/app/tossway"
[ -x "$exe" ] || { echo "no $exe: build the tossway target first" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
script="$work/throws.txt"

# A throw every 4 s (the reload is 3 s): press at the lower middle, move up over a few frames, release.
# Lengths, sideways offsets and durations cycle so that some land and some miss, as a player's would.
python3 - "$frames" > "$script" <<'PY'
import sys
frames = int(sys.argv[1])
ups = [900, 1150, 1300, 1050, 1600, 1150, 1920]
sides = [0, -60, 40, 0, 200, -300, 900]
durations = [6, 6, 5, 8, 3, 6, 1]
k = 0
t = 60
while t + 12 < frames:
    up, side, n = ups[k % len(ups)], sides[(k // 2) % len(sides)], durations[(k // 3) % len(durations)]
    x0, y0 = 540, 1500
    print(f"at {t} down {x0} {y0}")
    for i in range(1, n):
        f = i / n
        print(f"at {t + i} move {x0 + side * f:.0f} {y0 - up * f:.0f}")
    print(f"at {t + max(n, 1)} up {x0 + side} {y0 - up}")
    t += 240
    k += 1
PY

log="$work/run.log"
/usr/bin/time -v "$exe" --headless --scene Game --script "$script" --frames "$frames" --data-dir "$work/data" \
  --log "$log" --dump-state "$work/dump.json" > /dev/null 2> "$work/time.txt" &
pid=$!
samples="$work/rss.txt"
child=""
start=$(date +%s.%N)
while kill -0 "$pid" 2>/dev/null; do
  [ -n "$child" ] || child=$(pgrep -P "$pid" tossway || true)
  if [ -n "$child" ] && [ -r "/proc/$child/status" ]; then
    now=$(date +%s.%N)
    rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$child/status" 2>/dev/null || true)
    [ -n "$rss" ] && echo "$(echo "$now - $start" | bc) $rss" >> "$samples"
  fi
  sleep 0.2
done
wait "$pid" || { echo "tossway failed" >&2; cat "$work/time.txt" >&2; exit 1; }

peak=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time.txt")
elapsed=$(awk -F': ' '/Elapsed \(wall clock\)/ {print $2}' "$work/time.txt")
echo "peak_rss_kb=$peak elapsed=$elapsed frames=$frames"
if [ -s "$samples" ]; then
  # Wall time runs faster than game time headless: the first minute of play is the first 1/10 of the samples.
  total=$(wc -l < "$samples")
  first=$(( total / 10 > 0 ? total / 10 : 1 ))
  at1=$(sed -n "${first}p" "$samples" | awk '{print $2}')
  last=$(tail -1 "$samples" | awk '{print $2}')
  echo "rss_kb_after_first_minute=$at1 rss_kb_at_end=$last growth_kb=$((last - at1)) samples=$total"
fi
if [ -f "$work/dump.json" ]; then
  /usr/bin/python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); print("log_errors=%s cup1_points=%s" % (d.get("log",{}).get("errors"), d.get("counters",{}).get("GamePoint")))' "$work/dump.json"
fi
