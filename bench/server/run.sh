#!/usr/bin/env bash
# The game server under load, beside nginx serving a 1 KB static file, in one run:
#   bench/server/run.sh [BUILD_DIR]     (default build dir: build)
# 1. wrk -t4 -d10s at 64 and at 1,000 connections: nginx, GetUserData; at 64 the analytics collector too;
#    requests/s and p99. Every wrk connection comes from 127.0.0.1, so these runs are without the per-address
#    limits (they would measure 429s).
# 2. Writes (UpdateUserPropertyData, each request new values) from one account and from 48, with the default
#    synchronous=FULL and again with --sync-normal: the cost of FULL.
# 3. The load and attack harness (load_attack), each scenario on a fresh server: 10,000 keep-alive connections
#    at one request a second each (with the server's peak resident memory), 1,000 slowloris and 100 idle
#    connections beside 200 players, a 1 GB chunked and a 1 GB plain body. A scenario that fails what must hold
#    makes the script exit 1.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
# shellcheck source=bench/server/wrk_lua.sh
source "$ROOT/bench/server/wrk_lua.sh"
BUILD="${1:-$ROOT/build}"
SERVER="$BUILD/app/tossway-server"
HARNESS="$BUILD/bench/load_attack"
WORK="$(mktemp -d)"
SERVER_PID=""
NGINX_PID=""
trap 'kill $SERVER_PID $NGINX_PID 2>/dev/null || true; rm -rf "$WORK"' EXIT
ulimit -n "$(ulimit -Hn)"

head -c 1024 /dev/urandom | base64 | head -c 1024 > "$WORK/file.txt"
cat > "$WORK/nginx.conf" <<CONF
daemon off;
worker_processes 4;
worker_rlimit_nofile 16384;
pid $WORK/nginx.pid;
error_log $WORK/nginx-error.log;
events { worker_connections 8192; }
http {
  access_log off;
  keepalive_requests 1000000;
  client_body_temp_path $WORK; proxy_temp_path $WORK; fastcgi_temp_path $WORK; uwsgi_temp_path $WORK; scgi_temp_path $WORK;
  server { listen 127.0.0.1:0; root $WORK; }
}
CONF
NGINX_PORT=$(/usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
sed -i "s/127.0.0.1:0/127.0.0.1:$NGINX_PORT/" "$WORK/nginx.conf"
nginx -c "$WORK/nginx.conf" -p "$WORK" & NGINX_PID=$!

start_server() {  # $@ = extra flags; sets SERVER_PID, PORT, BASE
  if [ -n "$SERVER_PID" ]; then kill "$SERVER_PID"; wait "$SERVER_PID" 2>/dev/null || true; fi
  rm -f "$WORK"/bench.sqlite3*
  "$SERVER" --listen 127.0.0.1:0 --db "sqlite:$WORK/bench.sqlite3" "$@" > "$WORK/server.out" & SERVER_PID=$!
  for _ in $(seq 100); do grep -q listening "$WORK/server.out" 2>/dev/null && break; sleep 0.05; done
  PORT=$(sed -E 's/.*:([0-9]+)$/\1/' "$WORK/server.out" | head -1)
  BASE="http://127.0.0.1:$PORT/Android"
}
# Registering answers a MessagePack array whose first element is the 32-character id after a str8 header.
register() { curl -s -X POST --data 'language=Japanese&app_ver=1.0.0&os=Linux&model=bench' "$BASE/User/Register" | head -c 35 | tail -c 32; }

run() {  # $1 = label, $2 = connections, then wrk arguments
  local label=$1 connections=$2; shift 2
  local out
  out=$(wrk -t4 -c"$connections" -d10s --latency "$@")
  printf '%-34s %10s req/s   p99 %s\n' "$label" "$(echo "$out" | awk '/Requests\/sec/ {print $2}')" \
    "$(echo "$out" | awk '$1 == "99%" {print $2}')"
}

writes() {  # $1 = label suffix
  local id
  id=$(register)
  cat > "$WORK/update.lua" <<LUA
local n = 0
request = function()
  n = n + 1
  return wrk.format("POST", nil, {["Content-Type"] = "application/x-www-form-urlencoded"},
    "generate_id=$id&game_point=" .. n .. ".00000000E000&memory_point=0")
end
LUA
  run "UpdateUserPropertyData $1" 64 -s "$WORK/update.lua" "$BASE/UserProperty/UpdateUserPropertyData"
  # The same write from 48 players at once: different accounts share commits.
  local ids=()
  for _ in $(seq 48); do ids+=("$(register)"); done
  wrk_writes_lua "$WORK/many.lua" 12 "${ids[@]}"
  run "Update, 48 accounts $1" 64 -s "$WORK/many.lua" "$BASE/UserProperty/UpdateUserPropertyData"
}

start_server --no-rate-limits
ID=$(register)
wrk_read_lua "$WORK/read.lua" "$ID"
for c in 64 1000; do
  run "nginx 1 KB static, $c conns" "$c" "http://127.0.0.1:$NGINX_PORT/file.txt"
  run "GetUserData, $c conns" "$c" -s "$WORK/read.lua" "$BASE/User/GetUserData"
done
# An event hit as the game sends it; every one is stored (in the collector's batches).
HIT="v=1&ul=Japanese&t=event&sr=1080x1920&an=Tossway&a=448166238&tid=UA-TOSSWAY-1&aid=com.tossway.game"
HIT="$HIT&cid=0123456789abcdef0123456789abcdef&_u=.sB&av=0.1.0&_v=ma1b3&qt=2500&z=185&ec=Click&ea=ShopButton"
run "collect (event hit), 64 conns" 64 "http://127.0.0.1:$PORT/collect?$HIT"
writes "(FULL)"
echo "server peak RSS after wrk: $(awk '/VmHWM/ {print $2, $3}' /proc/$SERVER_PID/status)"
start_server --no-rate-limits --sync-normal
writes "(NORMAL)"

status=0
for scenario in keepalive slowloris bigbody; do
  start_server
  "$HARNESS" "$PORT" "$SERVER_PID" "$scenario" || status=1
done
exit $status
