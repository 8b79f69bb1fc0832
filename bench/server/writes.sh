#!/usr/bin/env bash
# Single-server SQLite writes with synchronous=FULL beside nginx serving a 1 KB static file, in alternated rounds:
#   bench/server/writes.sh [ROUNDS] [SERVER ...]     (default: 5 rounds, build/app/tossway-server)
# Each round runs, in an order that flips every round: nginx; then for each server binary given (e.g. main's and
# a branch's, to compare them in one run) UpdateUserPropertyData from one account and from 64 (the shared
# wrk_writes_lua: each wrk thread walks the accounts from its own offset), each request new values, on a fresh
# database; then GetUserData of the one account, the read beside the writes.
# wrk -t4 -c64 -d5s. Prints every round, then per series the median, the lowest and
# the highest rate, and the median's share of nginx's median. The machine's load is printed before and after.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
# shellcheck source=bench/server/wrk_lua.sh
source "$ROOT/bench/server/wrk_lua.sh"
ROUNDS="${1:-5}"
shift || true
SERVERS=("$@")
[ ${#SERVERS[@]} -gt 0 ] || SERVERS=("$ROOT/build/app/tossway-server")
WORK="$(mktemp -d)"
SERVER_PID=""
NGINX_PID=""
trap 'kill $SERVER_PID $NGINX_PID 2>/dev/null || true; rm -rf "$WORK"' EXIT
ulimit -n "$(ulimit -Hn)"

head -c 1024 /dev/urandom | base64 | head -c 1024 > "$WORK/file.txt"
NGINX_PORT=$(/usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
cat > "$WORK/nginx.conf" <<CONF
daemon off;
worker_processes 4;
pid $WORK/nginx.pid;
error_log $WORK/nginx-error.log;
events { worker_connections 8192; }
http {
  access_log off;
  keepalive_requests 1000000;
  client_body_temp_path $WORK; proxy_temp_path $WORK; fastcgi_temp_path $WORK; uwsgi_temp_path $WORK; scgi_temp_path $WORK;
  server { listen 127.0.0.1:$NGINX_PORT; root $WORK; }
}
CONF
nginx -c "$WORK/nginx.conf" -p "$WORK" & NGINX_PID=$!
sleep 0.3

start_server() {  # $1 = binary
  if [ -n "$SERVER_PID" ]; then kill "$SERVER_PID"; wait "$SERVER_PID" 2>/dev/null || true; fi
  rm -f "$WORK"/bench.sqlite3*
  "$1" --listen 127.0.0.1:0 --db "sqlite:$WORK/bench.sqlite3" --no-rate-limits > "$WORK/server.out" & SERVER_PID=$!
  for _ in $(seq 100); do grep -q listening "$WORK/server.out" 2>/dev/null && break; sleep 0.05; done
  BASE="http://127.0.0.1:$(sed -E 's/.*:([0-9]+)$/\1/' "$WORK/server.out" | head -1)/Android"
}
register() { curl -s -X POST --data 'language=Japanese&app_ver=1.0.0&os=Linux&model=bench' "$BASE/User/Register" | head -c 35 | tail -c 32; }
rate() { wrk -t4 -c64 -d5s "$@" | awk '/Requests\/sec/ {print $2}'; }
record() { echo "$ROUND $1 $2" >> "$WORK/results"; printf '  %-40s %10s req/s\n' "$1" "$2"; }

writes() {  # $1 = series label, $2 = binary
  start_server "$2"
  local one ids=()
  one=$(register)
  for _ in $(seq 64); do ids+=("$(register)"); done
  wrk_writes_lua "$WORK/one.lua" 0 "$one"
  wrk_writes_lua "$WORK/many.lua" 16 "${ids[@]}"
  record "$1 one account" "$(rate -s "$WORK/one.lua" "$BASE/UserProperty/UpdateUserPropertyData")"
  record "$1 64 accounts" "$(rate -s "$WORK/many.lua" "$BASE/UserProperty/UpdateUserPropertyData")"
  wrk_read_lua "$WORK/read.lua" "$one"
  record "$1 GetUserData" "$(rate -s "$WORK/read.lua" "$BASE/User/GetUserData")"
}

echo "load before: $(uptime)"
for r in $(seq "$ROUNDS"); do
  ROUND=$r
  echo "round $r"
  series=()
  for i in "${!SERVERS[@]}"; do series+=("$i"); done
  if [ $((r % 2)) -eq 0 ]; then
    for i in "${series[@]}"; do writes "server$i" "${SERVERS[$i]}"; done
    record "nginx" "$(rate "http://127.0.0.1:$NGINX_PORT/file.txt")"
  else
    record "nginx" "$(rate "http://127.0.0.1:$NGINX_PORT/file.txt")"
    for ((k = ${#series[@]} - 1; k >= 0; k--)); do writes "server${series[$k]}" "${SERVERS[${series[$k]}]}"; done
  fi
done
echo "load after: $(uptime)"
for i in "${!SERVERS[@]}"; do echo "server$i = ${SERVERS[$i]}"; done
python3 - "$WORK/results" <<'PY'
import statistics, sys, collections
runs = collections.OrderedDict()
share = collections.OrderedDict()  # each round's rate over the same round's nginx
rounds = collections.defaultdict(dict)
for line in open(sys.argv[1]):
    r, rest = line.split(' ', 1)
    label, value = rest.rsplit(' ', 1)
    runs.setdefault(label, []).append(float(value))
    rounds[r][label] = float(value)
for r in rounds.values():
    for label, value in r.items():
        share.setdefault(label, []).append(100 * value / r['nginx'])
nginx = statistics.median(runs['nginx'])
for label, values in runs.items():
    m = statistics.median(values)
    s = share[label]
    print(f"{label:28s} median {m:9.0f} req/s [{min(values):.0f} .. {max(values):.0f}]"
          f"   of its round's nginx: median {statistics.median(s):5.1f} % [{min(s):.1f} .. {max(s):.1f}]")
PY
