#!/usr/bin/env bash
# The cluster of scripts/cluster.sh (PostgreSQL, two tossway-server processes, nginx in front) under load, in one
# run, beside its anchors:
#   bench/server/cluster.sh [BUILD_DIR ...]     (default build dir: build)
# - reads: GetUserData through nginx and both servers, beside the same nginx serving a 1 KB static file, wrk -t4
#   -c64 -d10s, and beside pgbench -S -M prepared (one-row selects) on the same database with 64 connections;
# - writes: UpdateUserPropertyData of 64 accounts through nginx, each connection writing an account of its own
#   (wrk -t64 -c64), beside pgbench -N (simple update) on the same database with 64 connections, 10 s; and the same
#   64 accounts with the connections colliding on them (wrk -t4 -c64, each thread walking all 64);
# prints requests/s (transactions/s), p99, answers that were not 2xx, and each server's peak resident memory (VmHWM).
# With several build dirs (a build before a change and one after it), each round measures every build in turn on a
# cluster of its own, ROUNDS times (default 1 per build dir; 2 with several), so the figures stand side by side.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
# shellcheck source=bench/server/wrk_lua.sh
source "$ROOT/bench/server/wrk_lua.sh"
[ $# -gt 0 ] || set -- "$ROOT/build"
ROUNDS="${ROUNDS:-$([ $# -gt 1 ] && echo 2 || echo 1)}"
PGBIN=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -1)
CURRENT=""
trap '[ -z "$CURRENT" ] || "$ROOT/scripts/cluster.sh" down --dir "$CURRENT" >/dev/null 2>&1 || true' EXIT

bench_build() { # bench_build BUILD_DIR
  local BUILD=$1 DIR
  DIR="$(mktemp -d /tmp/tossway-bench-cluster-XXXXXX)"
  rmdir "$DIR"
  CURRENT="$DIR"
  echo "== $BUILD (load $(cut -d' ' -f1-3 /proc/loadavg))"
  "$ROOT/scripts/cluster.sh" up --dir "$DIR" --servers 2 --build "$BUILD" | tail -1
  state() { sed -n "s/^$1=//p" "$DIR/state" | tail -1; }
  local LB BASE
  LB="http://127.0.0.1:$(state lb_port)"
  BASE="$LB/Android"

  # The load balancer also serves a static 1 KB file (same nginx, same workers) as the read anchor.
  head -c 1024 /dev/urandom | base64 | head -c 1024 > "$DIR/nginx/file.txt"
  sed -i "s|    location / {|    location = /file.txt { root $DIR/nginx; }\n    location / {|" "$DIR/nginx/nginx.conf"
  nginx -p "$DIR/nginx" -c "$DIR/nginx/nginx.conf" -s reload
  sleep 0.5

  # Each account from an address of its own, as players register (one address is held to the registration limit):
  # register N registers from 127.0.3.N (a counter kept inside register would count in the $(...) subshell only,
  # so every account would come from one address and those past the limit would fail).
  register() {
    local id
    id=$(curl -s --interface "127.0.3.$1" -X POST --data 'language=Japanese&app_ver=1.0.0&os=Linux&model=bench' \
      "$BASE/User/Register" | head -c 35 | tail -c 32)
    [[ $id =~ ^[0-9a-f]{32}$ ]] || { echo "cluster.sh: registration $1 failed" >&2; exit 1; }
    echo "$id"
  }
  run() {  # $1 = label, $2 = wrk threads, then wrk arguments
    local label=$1 threads=$2; shift 2
    local out failed
    out=$(wrk -t"$threads" -c64 -d10s --latency "$@")
    failed=$(echo "$out" | awk '/Non-2xx/ {print $NF}')
    printf '%-30s %10s req/s   p99 %s%s\n' "$label" "$(echo "$out" | awk '/Requests\/sec/ {print $2}')" \
      "$(echo "$out" | awk '$1 == "99%" {print $2}')" "${failed:+   $failed answers not 2xx}"
  }

  run "nginx 1 KB static" 4 "$LB/file.txt"
  local ID
  ID=$(register 1)
  wrk_read_lua "$DIR/get.lua" "$ID"
  run "GetUserData via nginx" 4 -s "$DIR/get.lua" "$BASE/User/GetUserData"
  # The database's own limit for one-row reads at the same connections.
  local out
  PGPASSFILE="$DIR/pgpass" "$PGBIN/pgbench" -q -i -s 10 "$(state pg_uri)" >/dev/null 2>&1
  out=$(PGPASSFILE="$DIR/pgpass" "$PGBIN/pgbench" -S -M prepared -c 64 -j 4 -T 10 "$(state pg_uri)" 2>&1)
  printf "%-30s %10s tps   latency average %s ms\n" "pgbench -S -M prepared, 64" \
    "$(echo "$out" | awk "/^tps/ {print \$3}")" "$(echo "$out" | awk "/latency average/ {print \$4}")"

  local ids=() i
  for i in $(seq 2 65); do ids+=("$(register "$i")"); done
  # Each connection writes an account of its own, as each player's device writes its own (one wrk thread per
  # connection, so no two writes in flight meet on an account, as pgbench -N's clients never meet on a row).
  wrk_own_account_lua "$DIR/own.lua" "${ids[@]}"
  run "Update, 64 accounts via nginx" 64 -s "$DIR/own.lua" "$BASE/UserProperty/UpdateUserPropertyData"
  # And the same accounts with each wrk thread's 16 connections walking all 64 in turn: one account is written by
  # several connections through both servers at once, and the later write of a collision reads and writes again.
  wrk_writes_lua "$DIR/many.lua" 16 "${ids[@]}"
  run "Update, 64 colliding" 4 -s "$DIR/many.lua" "$BASE/UserProperty/UpdateUserPropertyData"

  out=$(PGPASSFILE="$DIR/pgpass" "$PGBIN/pgbench" -N -c 64 -j 4 -T 10 "$(state pg_uri)" 2>&1)
  printf "%-30s %10s tps   latency average %s ms\n" "pgbench -N, 64 connections" \
    "$(echo "$out" | awk "/^tps/ {print \$3}")" "$(echo "$out" | awk "/latency average/ {print \$4}")"
  for i in 1 2; do
    echo "server $i peak RSS: $(awk '/VmHWM/ {print $2, $3}' "/proc/$(cat "$DIR/server$i.pid")/status")"
  done
  "$ROOT/scripts/cluster.sh" down --dir "$DIR" >/dev/null 2>&1 || true
  CURRENT=""
}

for round in $(seq "$ROUNDS"); do
  for build in "$@"; do
    [ "$ROUNDS" -gt 1 ] && echo "-- round $round"
    bench_build "$build"
  done
done
