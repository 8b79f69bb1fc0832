#!/usr/bin/env bash
# A 10-minute headless session of the Game scene with a throw every few seconds: peak resident memory
# (/usr/bin/time -v) and resident memory sampled every 30 s of game time, to show it stays flat after the first
# minute. The run boots like a first start (Main, Load against the embedded server, then Game), so the player
# owns what a new player owns: a Game scene started directly has no owned cup to throw at.
#   bench/game_session.sh [BUILD_DIR] [FRAMES]        (defaults: build, 36000 = 10 min of play at 60 fps)
# Prints peak_rss_kb, the RSS samples, rss_kb after the first minute and at the end, the growth between them,
# the throws made, the cup-ins counted by the log, the points at the end and the error count of the log.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
play_frames=${2:-36000}
boot_frames=300                         # the Game scene is up after about 100 frames of a first start
frames=$((play_frames + boot_frames))
exe="$build/app/tossway"
[ -x "$exe" ] || { echo "no $exe: build the tossway target first" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
script="$work/throws.txt"

# A throw every 4 s (the reload is 3 s): press at the lower middle, move up over a few frames, release.
# Lengths, sideways offsets and durations cycle so that some land and some miss, as a player's would.
# The pages a first start opens over the scene are closed as a player would: the first tutorial page, the
# level-up page after the first cup-in, and the cleared mission's page after the fifth throw.
python3 - "$frames" "$boot_frames" > "$script" <<'PY'
import sys
frames, boot = int(sys.argv[1]), int(sys.argv[2])
close = "click Canvas/Dialogs/TutorialDialog/Body/CloseButton"
print(f"at 199 {close}")
print(f"at {boot + 120} {close}")
print(f"at {boot + 4 * 240 + 140} {close}")
ups = [576, 700, 480, 900, 1300, 620, 1920]
sides = [0, -60, 40, 0, 200, -300, 900]
durations = [6, 6, 5, 8, 3, 6, 1]
k = 0
t = boot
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
/usr/bin/time -v "$exe" --headless --script "$script" --frames "$frames" --data-dir "$work/data" \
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
  sleep 0.05
done
wait "$pid" || { echo "tossway failed" >&2; cat "$work/time.txt" >&2; exit 1; }

peak=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time.txt")
elapsed=$(awk -F': ' '/Elapsed \(wall clock\)/ {print $2}' "$work/time.txt")
echo "peak_rss_kb=$peak elapsed=$elapsed frames=$frames"
# RSS over game time: headless frames run much faster than real time, so wall-clock samples say little about
# game time. Instead the same session is replayed cut off every 30 s of play; each cut run's peak resident
# memory is the high-water mark up to that moment of the session.
curve=""
for ((sec = 30; sec <= play_frames / 60; sec += 30)); do
  cut=$((boot_frames + sec * 60))
  rm -rf "$work/cut"
  /usr/bin/time -v "$exe" --headless --script "$script" --frames "$cut" --data-dir "$work/cut" \
    > /dev/null 2> "$work/cut_time.txt" || { echo "tossway failed at $sec s" >&2; exit 1; }
  kb=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/cut_time.txt")
  curve="$curve${curve:+,}${sec}s:$kb"
  [ "$sec" -eq 60 ] && at1=$kb
done
echo "peak_rss_kb_by_play_time=$curve"
[ -n "${at1:-}" ] && echo "peak_rss_kb_after_first_minute=$at1 peak_rss_kb_at_end=$peak growth_kb=$((peak - at1))"
[ -s "$samples" ] && echo "wall_clock_vmrss_samples=$(wc -l < "$samples") last_vmrss_kb=$(tail -1 "$samples" | awk '{print $2}')"
throws=$(grep -cE '^\[debug\] -?[0-9.]+ : ' "$log" || true)
cupins=$(grep -c '^\[debug\] rate ' "$log" || true)
echo "throws_logged=$throws cup_ins_logged=$cupins"
if [ -f "$work/dump.json" ]; then
  /usr/bin/python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); print("scene=%s log_errors=%s game_points=%s cup1_auto=%s" % (d.get("scene"), d.get("log",{}).get("errors"), d.get("counters",{}).get("GamePoint"), (d.get("cups") or [{}])[0].get("isAuto")))' "$work/dump.json"
  grep '^\[error\]' "$log" | sort | uniq -c | head -5
fi
