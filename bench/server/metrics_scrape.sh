#!/usr/bin/env bash
# What scraping /metrics costs the players: wrk -t4 -c64 for 5 s against one server, with no scraper and with a
# scraper reading /metrics from the admin address every second, alternately (the order flipped each round, so a
# drift of the machine's load falls on both), eight rounds in one run:
#   bench/server/metrics_scrape.sh [BUILD_DIR]     (default build dir: build)
# Workloads: GetUserData of one account (the hot read) and UpdateUserPropertyData from 48 accounts (writes with
# synchronous=FULL). Prints each run, then the median of each pair and the cost of scraping [≤ 2 %]. On a machine
# shared with other work the rates swing by tens of percent from run to run; the server's CPU time per answered
# request (from /proc, the scraper's requests included in the CPU but not in the count) is far steadier.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
# shellcheck source=bench/server/wrk_lua.sh
source "$ROOT/bench/server/wrk_lua.sh"
BUILD="${1:-$ROOT/build}"
SERVER="$BUILD/app/tossway-server"
WORK="$(mktemp -d)"
SERVER_PID=""
SCRAPER_PID=""
trap 'kill $SCRAPER_PID $SERVER_PID 2>/dev/null || true; rm -rf "$WORK"' EXIT
ulimit -n "$(ulimit -Hn)"

"$SERVER" --listen 127.0.0.1:0 --admin-listen 0 --db "sqlite:$WORK/bench.sqlite3" --no-rate-limits \
  > "$WORK/server.out" & SERVER_PID=$!
for _ in $(seq 100); do grep -q '^admin on' "$WORK/server.out" 2>/dev/null && break; sleep 0.05; done
PORT=$(sed -n 's/^listening on .*:\([0-9]*\)$/\1/p' "$WORK/server.out")
ADMIN=$(sed -n 's/^admin on .*:\([0-9]*\)$/\1/p' "$WORK/server.out")
BASE="http://127.0.0.1:$PORT/Android"
register() { curl -s -X POST --data 'language=Japanese&app_ver=1.0.0&os=Linux&model=bench' "$BASE/User/Register" | head -c 35 | tail -c 32; }

ID=$(register)
wrk_read_lua "$WORK/read.lua" "$ID"
ids=()
for _ in $(seq 48); do ids+=("$(register)"); done
wrk_writes_lua "$WORK/write.lua" 12 "${ids[@]}"

cpu_ticks() { awk '{print $14 + $15}' "/proc/$SERVER_PID/stat"; }
# Prints "REQUESTS_PER_S CPU_US_PER_REQUEST".
rate() {
  local before after out
  before=$(cpu_ticks)
  out=$(wrk -t4 -c64 -d5s "$@")
  after=$(cpu_ticks)
  echo "$out" | awk -v ticks=$((after - before)) -v hz="$(getconf CLK_TCK)" '
    /requests in/ {n = $1} /Requests\/sec/ {r = $2}
    END {printf "%s %.2f\n", r, ticks / hz * 1e6 / n}'
}
scraper_start() {
  ( while true; do curl -s -o /dev/null "http://127.0.0.1:$ADMIN/metrics"; sleep 1; done ) & SCRAPER_PID=$!
}
scraper_stop() { kill "$SCRAPER_PID" 2>/dev/null || true; wait "$SCRAPER_PID" 2>/dev/null || true; SCRAPER_PID=""; }
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

curl -sf "http://127.0.0.1:$ADMIN/metrics" > "$WORK/sample.txt"
echo "one scrape: $(wc -c < "$WORK/sample.txt") bytes, $(grep -vc '^#' "$WORK/sample.txt") samples"
for workload in read write; do
  if [ $workload = read ]; then url="$BASE/User/GetUserData"; else url="$BASE/UserProperty/UpdateUserPropertyData"; fi
  : > "$WORK/$workload.plain"; : > "$WORK/$workload.scraped"
  for round in 1 2 3 4 5 6 7 8; do
    if [ $((round % 2)) -eq 1 ]; then
      r=$(rate -s "$WORK/$workload.lua" "$url")
      scraper_start; s=$(rate -s "$WORK/$workload.lua" "$url"); scraper_stop
    else
      scraper_start; s=$(rate -s "$WORK/$workload.lua" "$url"); scraper_stop
      r=$(rate -s "$WORK/$workload.lua" "$url")
    fi
    echo "$r" >> "$WORK/$workload.plain"; echo "$s" >> "$WORK/$workload.scraped"
    printf '%-6s round %d: %10s req/s (%s us CPU each) without scraping, %10s (%s us) with\n' "$workload" "$round" \
      ${r% *} ${r#* } ${s% *} ${s#* }
  done
  p=$(cut -d' ' -f1 "$WORK/$workload.plain" | median); s=$(cut -d' ' -f1 "$WORK/$workload.scraped" | median)
  pc=$(cut -d' ' -f2 "$WORK/$workload.plain" | median); sc=$(cut -d' ' -f2 "$WORK/$workload.scraped" | median)
  printf '%-6s median: %10s req/s without, %10s with: scraping costs %s %% of the rate\n' "$workload" "$p" "$s" \
    "$(awk -v p="$p" -v s="$s" 'BEGIN {printf "%.1f", (p - s) / p * 100}')"
  printf '%-6s median CPU per request: %s us without, %s us with: scraping costs %s %%\n' "$workload" "$pc" "$sc" \
    "$(awk -v p="$pc" -v s="$sc" 'BEGIN {printf "%.1f", (s - p) / p * 100}')"
done
