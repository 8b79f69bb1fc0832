#!/usr/bin/env bash
# Loopback throughput of the game server beside nginx serving a 1 KB static file, in one run:
#   bench/server/run.sh [BUILD_DIR]     (default build dir: build)
# wrk -t4 -c64 -d10s for nginx, GetUserData, the analytics collector and UpdateUserPropertyData; prints
# requests/s, p99 and the
# server's peak resident memory (VmHWM).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
BUILD="${1:-$ROOT/build}"
SERVER="$BUILD/app/tossway-server"
WORK="$(mktemp -d)"
trap 'kill $SERVER_PID $NGINX_PID 2>/dev/null || true; rm -rf "$WORK"' EXIT

head -c 1024 /dev/urandom | base64 | head -c 1024 > "$WORK/file.txt"
cat > "$WORK/nginx.conf" <<CONF
daemon off;
worker_processes 4;
pid $WORK/nginx.pid;
error_log $WORK/nginx-error.log;
events { worker_connections 1024; }
http {
  access_log off;
  client_body_temp_path $WORK; proxy_temp_path $WORK; fastcgi_temp_path $WORK; uwsgi_temp_path $WORK; scgi_temp_path $WORK;
  server { listen 127.0.0.1:0; root $WORK; }
}
CONF
NGINX_PORT=$(/usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
sed -i "s/127.0.0.1:0/127.0.0.1:$NGINX_PORT/" "$WORK/nginx.conf"
nginx -c "$WORK/nginx.conf" -p "$WORK" & NGINX_PID=$!

# Every wrk connection comes from 127.0.0.1: the per-address limits would measure 429s.
"$SERVER" --listen 127.0.0.1:0 --no-rate-limits --db "sqlite:$WORK/bench.sqlite3" > "$WORK/server.out" & SERVER_PID=$!
for _ in $(seq 100); do grep -q listening "$WORK/server.out" 2>/dev/null && break; sleep 0.05; done
PORT=$(sed -E 's/.*:([0-9]+)$/\1/' "$WORK/server.out" | head -1)
BASE="http://127.0.0.1:$PORT/Android"
# Registering answers a MessagePack array whose first element is the 32-character id after a str8 header.
ID=$(curl -s -X POST --data 'language=Japanese&app_ver=1.0.0&os=Linux&model=bench' "$BASE/User/Register" | head -c 35 | tail -c 32)

post_script() {  # $1 = form body
  cat > "$WORK/post.lua" <<LUA
wrk.method = "POST"
wrk.body = "$1"
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
LUA
}
run() {  # $1 = label, then wrk arguments
  local label=$1; shift
  local out
  out=$(wrk -t4 -c64 -d10s --latency "$@")
  printf '%-24s %10s req/s   p99 %s\n' "$label" "$(echo "$out" | awk '/Requests\/sec/ {print $2}')" \
    "$(echo "$out" | awk '$1 == "99%" {print $2}')"
}

run "nginx 1 KB static" "http://127.0.0.1:$NGINX_PORT/file.txt"
post_script "generate_id=$ID"
run "GetUserData" -s "$WORK/post.lua" "$BASE/User/GetUserData"
# An event hit as the game sends it; every one is stored (in the collector's batches).
HIT="v=1&ul=Japanese&t=event&sr=1080x1920&an=Tossway&a=448166238&tid=UA-TOSSWAY-1&aid=com.tossway.game"
HIT="$HIT&cid=0123456789abcdef0123456789abcdef&_u=.sB&av=0.1.0&_v=ma1b3&qt=2500&z=185&ec=Click&ea=ShopButton"
run "collect (event hit)" "http://127.0.0.1:$PORT/collect?$HIT"
# Every request carries new values, so every one is a committed write.
cat > "$WORK/update.lua" <<LUA
local n = 0
request = function()
  n = n + 1
  return wrk.format("POST", nil, {["Content-Type"] = "application/x-www-form-urlencoded"},
    "generate_id=$ID&game_point=" .. n .. ".00000000E000&memory_point=" .. (n % 100000))
end
LUA
cp "$WORK/update.lua" "$WORK/post.lua"
run "UpdateUserPropertyData" -s "$WORK/post.lua" "$BASE/UserProperty/UpdateUserPropertyData"

# The same write from 64 players at once (as a studio's server sees it): one account per connection's turn,
# so different accounts share commits.
LUA_IDS=""
for _ in $(seq 64); do
  one=$(curl -s -X POST --data 'language=Japanese&app_ver=1.0.0&os=Linux&model=bench' "$BASE/User/Register" | head -c 35 | tail -c 32)
  LUA_IDS="$LUA_IDS\"$one\","
done
cat > "$WORK/many.lua" <<LUA
local ids = {$LUA_IDS}
local next_offset = 0
setup = function(thread)
  thread:set("offset", next_offset)
  next_offset = next_offset + 16
end
local n = 0
request = function()
  n = n + 1
  local id = ids[((offset or 0) + n) % #ids + 1]
  return wrk.format("POST", nil, {["Content-Type"] = "application/x-www-form-urlencoded"},
    "generate_id=" .. id .. "&game_point=" .. n .. ".00000000E000&memory_point=" .. (n % 100000))
end
LUA
run "Update, 64 accounts" -s "$WORK/many.lua" "$BASE/UserProperty/UpdateUserPropertyData"
echo "server peak RSS: $(awk '/VmHWM/ {print $2, $3}' /proc/$SERVER_PID/status)"
