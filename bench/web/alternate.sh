#!/usr/bin/env bash
# Runs site-bench.js against several builds of the site in alternated rounds (the order flipped each round), so a
# shared machine's changing load falls on every build alike; prints one JSON line per run with the load average.
#   bench/web/alternate.sh ROUNDS SITE_DIR...   with TOSSWAY_SERVER_EXE set (default build/app/tossway-server)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
rounds="$1"
shift
export TOSSWAY_SERVER_EXE="${TOSSWAY_SERVER_EXE:-$here/../../build/app/tossway-server}"
export NODE_PATH="${NODE_PATH:-$here/../../tests/web/node_modules}"
sites=("$@")
for ((r = 1; r <= rounds; ++r)); do
  order=("${sites[@]}")
  if ((r % 2 == 0)); then
    order=()
    for ((k = ${#sites[@]} - 1; k >= 0; --k)); do order+=("${sites[k]}"); done
  fi
  for site in "${order[@]}"; do
    load="$(cut -d' ' -f1 /proc/loadavg)"
    result="$(TOSSWAY_SITE="$site" node "$here/site-bench.js" 3)"
    echo "{\"round\":$r,\"site\":\"$site\",\"load\":$load,\"result\":$result}"
  done
done
