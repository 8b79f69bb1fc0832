#!/usr/bin/env bash
# A Tossway cluster on this machine: a private PostgreSQL cluster, several tossway-server processes on loopback
# ports sharing it, and nginx in front of them as the load balancer.
#
#   scripts/cluster.sh up [--dir DIR] [--servers N] [--build DIR] [--site DIR]
#                                                 starts it; the last line printed is "load balancer on 127.0.0.1:PORT".
#                                                 With --site (the web build's build-web/site) nginx itself serves
#                                                 the game's page and files at / beside the API, gzipped.
#   scripts/cluster.sh down [--dir DIR]                            stops exactly what "up" started
#   scripts/cluster.sh restart [--dir DIR] [--build DIR]           replaces every server process, one at a time,
#                                                                  without failing a request (a rolling restart)
#   scripts/cluster.sh postgres-up [--dir DIR]                     only the database; prints its URI last
#   scripts/cluster.sh postgres-stop|postgres-start [--dir DIR]    stops / restarts the database (fault tests)
#   scripts/cluster.sh backup FILE [--dir DIR]                     the database in pg_dump's custom format, taken
#                                                                  while the servers serve (one consistent snapshot)
#   scripts/cluster.sh restore FILE [--dir DIR]                    replaces the database with a backup; refused
#                                                                  while a server of the cluster runs
#
# DIR (default /tmp/tossway-cluster) holds everything: the database files, the logs, the pid files and
# `state` with the ports. PostgreSQL refuses to run as root: as root the database runs as Debian's `postgres`
# user. The database user's password is random, kept only in DIR/pgpass (mode 0600) that libpq reads.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
cmd="${1:-}"
[ $# -gt 0 ] && shift
dir=/tmp/tossway-cluster
servers=2
build="$root/build"
site=""
file=""
while [ $# -gt 0 ]; do
  case "$1" in
    -*) ;;
    *) if [ -z "$file" ]; then file="$1"; shift; continue; fi ;;
  esac
  case "$1" in
    --dir) dir="$2"; shift 2 ;;
    --servers) servers="$2"; shift 2 ;;
    --build) build="$2"; shift 2 ;;
    --site) site="$(cd "$2" && pwd)"; shift 2 ;;
    *) echo "cluster.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
case "$dir" in /*) ;; *) dir="$PWD/$dir" ;; esac

pgbin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
[ -n "$pgbin" ] || { echo "cluster.sh: PostgreSQL is not installed (scripts/setup.sh)" >&2; exit 2; }

free_port() {
  /usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'
}

# Runs a PostgreSQL program as the database's owner.
as_pg() {
  # from /, which every user may enter (the caller's folder may be private)
  if [ "$(id -u)" -eq 0 ]; then (cd / && runuser -u postgres -- "$@"); else "$@"; fi
}

state_get() { sed -n "s/^$1=//p" "$dir/state" 2>/dev/null | tail -1; }
state_set() { echo "$1=$2" >> "$dir/state"; }

wait_for() { # wait_for SECONDS COMMAND...: until the command succeeds
  local deadline=$((SECONDS + $1)); shift
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.1
  done
}

pg_ready() { "$pgbin/pg_isready" -q -h 127.0.0.1 -p "$(state_get pg_port)"; }

postgres_try_start() {
  local pgdata
  pgdata=$(state_get pg_data)
  as_pg "$pgbin/pg_ctl" -D "$pgdata" -l "$pgdata/server.log" -w -t 30 \
    -o "-c listen_addresses=127.0.0.1 -p $(state_get pg_port) -k $pgdata -c max_connections=200" start >/dev/null &&
    wait_for 30 pg_ready
}

postgres_start() {
  postgres_try_start ||
    { echo "cluster.sh: PostgreSQL did not start; see $(state_get pg_data)/server.log" >&2; exit 1; }
}

postgres_stop() {
  local pgdata
  pgdata=$(state_get pg_data)
  [ -n "$pgdata" ] && [ -f "$pgdata/postmaster.pid" ] &&
    as_pg "$pgbin/pg_ctl" -D "$pgdata" -m "${1:-fast}" -w -t 30 stop >/dev/null || true
}

postgres_up() {
  if [ -f "$dir/state" ] && [ -n "$(state_get pg_port)" ]; then
    echo "cluster.sh: $dir already holds a cluster; run 'cluster.sh down --dir $dir' first" >&2
    exit 2
  fi
  mkdir -p "$dir"
  chmod 0755 "$dir"
  : > "$dir/state"
  local password port
  password=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
  port=$(free_port)
  state_set pg_port "$port"
  # The database's files belong to its owner; when that user cannot reach DIR (a private temporary folder of
  # root's), they go into a folder of their own under /tmp, removed by "down" with the rest.
  local pgdata="$dir/pg"
  if [ "$(id -u)" -eq 0 ] && ! (cd / && runuser -u postgres -- test -x "$dir"); then
    pgdata=$(mktemp -d /tmp/tossway-pgdata.XXXXXX)
  fi
  state_set pg_data "$pgdata"
  mkdir -p "$pgdata"
  [ "$(id -u)" -eq 0 ] && chown postgres: "$pgdata"
  chmod 0700 "$pgdata"
  local pwfile
  pwfile=$(mktemp /tmp/tossway-initdb.XXXXXX)
  printf '%s\n' "$password" > "$pwfile"
  [ "$(id -u)" -eq 0 ] && chown postgres: "$pwfile"
  as_pg "$pgbin/initdb" -D "$pgdata" -U tossway --pwfile="$pwfile" -A scram-sha-256 -E UTF8 --no-locale \
    >"$dir/initdb.log" 2>&1 || { rm -f "$pwfile"; echo "cluster.sh: initdb failed; see $dir/initdb.log" >&2; exit 1; }
  rm -f "$pwfile"
  # A port picked by free_port can be taken by another process before PostgreSQL binds it: then another port.
  local attempt
  for attempt in 1 2 3 4 5; do
    ( umask 077; printf '127.0.0.1:%s:*:tossway:%s\n' "$port" "$password" > "$dir/pgpass" )
    postgres_try_start && break
    grep -q 'Address already in use' "$pgdata/server.log" 2>/dev/null && [ "$attempt" -lt 5 ] ||
      { echo "cluster.sh: PostgreSQL did not start; see $pgdata/server.log" >&2; exit 1; }
    port=$(free_port)
    state_set pg_port "$port"
  done
  PGPASSFILE="$dir/pgpass" "$pgbin/createdb" -h 127.0.0.1 -p "$port" -U tossway tossway
  state_set pg_uri "postgres://tossway@127.0.0.1:$port/tossway"
}

server_bin="$build/app/tossway-server"

start_server() { # start_server N: server N on a port it picks itself; its pid in DIR/serverN.pid.new, the port in $started_port
  # The server binds port 0 and prints the port it got, so no other process can take the port between a pick and
  # the bind (a port picked here and bound later was once taken by another test's server in that gap).
  local log="$dir/server$1.log" offset pid deadline=$((SECONDS + 30))
  offset=$(stat -c %s "$log" 2>/dev/null || echo 0)
  PGPASSFILE="$dir/pgpass" setsid "$server_bin" --listen "127.0.0.1:0" --db "$(state_get pg_uri)" \
    --trusted-proxy 127.0.0.1 >>"$log" 2>&1 < /dev/null &
  pid=$!
  echo "$pid" > "$dir/server$1.pid.new"
  started_port=""
  while [ -z "$started_port" ]; do
    started_port=$(tail -c +$((offset + 1)) "$log" 2>/dev/null |
      sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' || true)
    started_port=${started_port%%$'\n'*}
    [ -n "$started_port" ] && break
    kill -0 "$pid" 2>/dev/null || { echo "cluster.sh: server $1 exited at start; see $log" >&2; exit 1; }
    [ $SECONDS -lt $deadline ] || { echo "cluster.sh: server $1 did not listen; see $log" >&2; exit 1; }
    sleep 0.05
  done
}

server_ready() { # server_ready N PORT
  wait_for 30 curl -sf "http://127.0.0.1:$2/healthz" ||
    { echo "cluster.sh: server $1 did not answer; see $dir/server$1.log" >&2; exit 1; }
}

stop_server() { # stop_server PID: SIGTERM lets it drain; it is killed if it has not exited after SECONDS
  local pid=$1 deadline=$((SECONDS + ${2:-15}))
  kill -TERM "$pid" 2>/dev/null || return 0
  while kill -0 "$pid" 2>/dev/null && [ $SECONDS -lt $deadline ]; do sleep 0.1; done
  kill -KILL "$pid" 2>/dev/null || true
}

up() {
  [ -x "$server_bin" ] || { echo "cluster.sh: $server_bin not built (cmake --build build)" >&2; exit 2; }
  command -v nginx >/dev/null || { echo "cluster.sh: nginx is not installed (scripts/setup.sh)" >&2; exit 2; }
  postgres_up
  local upstreams="" i
  for i in $(seq 1 "$servers"); do
    local port
    start_server "$i"
    port=$started_port
    mv "$dir/server$i.pid.new" "$dir/server$i.pid"
    state_set "server$i" "$port"
    upstreams+="    server 127.0.0.1:$port max_fails=1 fail_timeout=2s;"$'\n'
  done
  for i in $(seq 1 "$servers"); do server_ready "$i" "$(state_get "server$i")"; done
  local lb_port
  lb_port=$(free_port)
  state_set lb_port "$lb_port"
  # The web build's files, when given: the page at /, its four files by name; every other path is the API's.
  # nginx resolves no path outside root and lists no folder.
  local site_locations=""
  if [ -n "$site" ]; then
    site_locations="    location = / { root $site; try_files /index.html =404; add_header Cache-Control no-cache; }
    location ~ ^/[A-Za-z0-9_-]+\\.(html|js|wasm|data)\$ { root $site; add_header Cache-Control no-cache; }"
  fi
  mkdir -p "$dir/nginx"
  cat > "$dir/nginx/nginx.conf" <<EOF
worker_processes 2;
pid $dir/nginx/nginx.pid;
error_log $dir/nginx/error.log warn;
events { worker_connections 16384; }
http {
  access_log off;
  client_body_temp_path $dir/nginx/body;
  proxy_temp_path $dir/nginx/proxy;
  fastcgi_temp_path $dir/nginx/fastcgi;
  uwsgi_temp_path $dir/nginx/uwsgi;
  scgi_temp_path $dir/nginx/scgi;
  upstream tossway {
$upstreams    keepalive 64;
  }
  server {
    listen 127.0.0.1:$lb_port;
    client_max_body_size 256k;
    client_body_timeout 10s;
    client_header_timeout 10s;
    types { text/html html; text/javascript js; application/wasm wasm; application/octet-stream data; }
    gzip on;
    gzip_types text/javascript application/wasm application/octet-stream;
    gzip_min_length 1024;
$site_locations
    location / {
      proxy_pass http://tossway;
      proxy_http_version 1.1;
      proxy_set_header Connection "";
      proxy_set_header X-Forwarded-For \$remote_addr;
      proxy_set_header X-Request-Id \$request_id; # the servers' log lines carry the balancer's id
      # A server that refuses the connection or dies before answering is skipped; a request that reached a
      # server is never sent to a second one (it may have been applied).
      proxy_next_upstream error;
      proxy_connect_timeout 2s;
      proxy_read_timeout 30s;
    }
  }
}
EOF
  # A port picked by free_port can be taken by another process before nginx binds it: then another port.
  local attempt
  for attempt in 1 2 3 4 5; do
    nginx -p "$dir/nginx" -c "$dir/nginx/nginx.conf" -g 'daemon on;' 2>"$dir/nginx/start.log" && break
    grep -q 'Address already in use' "$dir/nginx/start.log" && [ "$attempt" -lt 5 ] ||
      { echo "cluster.sh: nginx did not start; see $dir/nginx/start.log" >&2; exit 1; }
    local taken=$lb_port
    lb_port=$(free_port)
    sed -i "s/listen 127\.0\.0\.1:$taken;/listen 127.0.0.1:$lb_port;/" "$dir/nginx/nginx.conf"
    state_set lb_port "$lb_port"
  done
  wait_for 10 curl -sf "http://127.0.0.1:$lb_port/healthz" ||
    { echo "cluster.sh: the load balancer did not answer" >&2; exit 1; }
  echo "database $(state_get pg_uri)"
  echo "load balancer on 127.0.0.1:$lb_port"
}

# Each server in turn: a new process starts beside the old one; nginx is reloaded with the new one in the old one's
# place, and its workers of the old configuration finish what they were sending and close their connections
# (the new workers never reach the old process); then the old process is sent SIGTERM, answers whatever still
# reaches it with Connection: close, and exits once idle.
restart() {
  [ -f "$dir/state" ] && [ -f "$dir/nginx/nginx.pid" ] || { echo "cluster.sh: no cluster in $dir" >&2; exit 2; }
  [ -x "$server_bin" ] || { echo "cluster.sh: $server_bin not built (cmake --build build)" >&2; exit 2; }
  local i=1 conf="$dir/nginx/nginx.conf"
  while [ -f "$dir/server$i.pid" ]; do
    local old_pid old_port new_port master old_workers w
    old_pid=$(cat "$dir/server$i.pid")
    old_port=$(state_get "server$i")
    start_server "$i"
    new_port=$started_port
    server_ready "$i" "$new_port"
    master=$(cat "$dir/nginx/nginx.pid")
    old_workers=$(ps -o pid= --ppid "$master")
    sed -i "s/server 127\.0\.0\.1:$old_port /server 127.0.0.1:$new_port /" "$conf"
    nginx -p "$dir/nginx" -c "$conf" -s reload 2>>"$dir/nginx/start.log" ||
      { echo "cluster.sh: nginx did not take the new configuration; see $dir/nginx/start.log" >&2; exit 1; }
    for w in $old_workers; do
      wait_for 60 sh -c "! kill -0 $w" ||
        { echo "cluster.sh: an nginx worker of the old configuration did not finish" >&2; exit 1; }
    done
    mv "$dir/server$i.pid.new" "$dir/server$i.pid"
    state_set "server$i" "$new_port"
    stop_server "$old_pid"
    echo "server $i: 127.0.0.1:$old_port replaced by 127.0.0.1:$new_port"
    i=$((i + 1))
  done
}

down() {
  [ -f "$dir/state" ] || { echo "cluster.sh: no cluster in $dir" >&2; exit 0; }
  if [ -f "$dir/nginx/nginx.pid" ]; then kill "$(cat "$dir/nginx/nginx.pid")" 2>/dev/null || true; fi
  local f
  for f in "$dir"/server*.pid "$dir"/server*.pid.new; do
    [ -f "$f" ] || continue
    kill -TERM "$(cat "$f")" 2>/dev/null || true
  done
  for f in "$dir"/server*.pid "$dir"/server*.pid.new; do
    [ -f "$f" ] || continue
    local pid deadline=$((SECONDS + 10))
    pid=$(cat "$f")
    while kill -0 "$pid" 2>/dev/null && [ $SECONDS -lt $deadline ]; do sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null || true
    rm -f "$f"
  done
  postgres_stop immediate # everything in the folder goes with it
  local pgdata
  pgdata=$(state_get pg_data)
  case "$pgdata" in /tmp/tossway-pgdata.*) rm -rf "$pgdata" ;; esac
  rm -rf "$dir"
}

# The database's connection for the backup tools, as the servers reach it.
pg_tool() {
  local tool="$1"; shift
  PGPASSFILE="$dir/pgpass" "$pgbin/$tool" -h 127.0.0.1 -p "$(state_get pg_port)" -U tossway "$@"
}

backup() {
  [ -n "$file" ] || { echo "cluster.sh: backup FILE [--dir DIR]" >&2; exit 2; }
  [ -n "$(state_get pg_port)" ] || { echo "cluster.sh: no cluster in $dir" >&2; exit 2; }
  pg_ready || { echo "cluster.sh: the database of $dir is not running" >&2; exit 1; }
  # Written beside FILE and renamed once complete, so FILE is never a partial backup.
  pg_tool pg_dump --format=custom --file="$file.partial" tossway ||
    { rm -f "$file.partial"; echo "cluster.sh: pg_dump failed" >&2; exit 1; }
  chmod 0600 "$file.partial"
  mv "$file.partial" "$file"
  echo "backup of $(state_get pg_uri) in $file"
}

restore() {
  [ -n "$file" ] || { echo "cluster.sh: restore FILE [--dir DIR]" >&2; exit 2; }
  [ -f "$file" ] || { echo "cluster.sh: no backup at $file" >&2; exit 2; }
  [ -n "$(state_get pg_port)" ] || { echo "cluster.sh: no cluster in $dir" >&2; exit 2; }
  local f
  for f in "$dir"/server*.pid; do
    [ -f "$f" ] || continue
    if kill -0 "$(cat "$f")" 2>/dev/null; then
      echo "cluster.sh: a server of $dir still runs ($(basename "$f" .pid)); stop the servers before a restore" >&2
      exit 2
    fi
  done
  pg_ready || { echo "cluster.sh: the database of $dir is not running" >&2; exit 1; }
  # One transaction: a restore that fails leaves the database as it was.
  pg_tool pg_restore --clean --if-exists --no-owner --single-transaction --exit-on-error --dbname=tossway "$file" ||
    { echo "cluster.sh: pg_restore failed; the database is unchanged" >&2; exit 1; }
  echo "restored $file into $(state_get pg_uri)"
}

case "$cmd" in
  up) up ;;
  backup) backup ;;
  restore) restore ;;
  down) down ;;
  restart) restart ;;
  postgres-up) postgres_up; state_get pg_uri ;;
  postgres-stop) postgres_stop ;;
  postgres-start) postgres_start ;;
  *) sed -n '2,19p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
esac
