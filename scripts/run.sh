#!/usr/bin/env bash
# Sets up the machine, builds Tossway and runs the game. Extra arguments go to the game, e.g.
#   scripts/run.sh --headless --frames 600 --dump-state state.json
# The game runs in the caller's directory, so relative paths in the arguments mean what they say there.
#   scripts/run.sh --web [PORT]   builds the web build's site if needed (scripts/web.sh) and serves it with the
#                                 game server on 127.0.0.1 (PORT, default a free one); open the address it prints
#   TOSSWAY_JOBS       parallel build jobs (default: every core)
#   TOSSWAY_BUILD_DIR  a build folder configured already: it is brought up to date and run as it is, without
#                      configuring it again (default: build/ of this tree, configured here). The README test points
#                      it at the build the test run made, whose source tree may be another clone.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TOSSWAY_BUILD_DIR:-$root/build}"
bash "$root/scripts/setup.sh"
if [ -z "${TOSSWAY_BUILD_DIR:-}" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOSSWAY_WERROR=ON >/dev/null
fi
if [ "${1:-}" = "--web" ]; then
  port="${2:-0}"
  cmake --build "$build" -j "${TOSSWAY_JOBS:-$(nproc)}" --target tossway-server >&2
  # The site beside the build folder: with TOSSWAY_BUILD_DIR a site built already is served as it is, as the
  # binaries are; otherwise scripts/web.sh brings build-web/ of this tree up to date.
  site="$(dirname "$(readlink -f "$build")")/build-web/site"
  if [ -z "${TOSSWAY_BUILD_DIR:-}" ] || [ ! -f "$site/index.html" ]; then
    TOSSWAY_BUILD_ROOT="$(dirname "$(readlink -f "$build")")" bash "$root/scripts/web.sh" >&2
  fi
  data="${XDG_DATA_HOME:-$HOME/.local/share}/tossway-web"
  mkdir -p "$data"
  # The server prints "listening on HOST:PORT" first; the page is at that address.
  "$build/app/tossway-server" --listen "127.0.0.1:$port" --db "sqlite:$data/server.sqlite3" \
    --site "$site" | while IFS= read -r line; do
      case "$line" in "listening on "*) echo "open http://${line#listening on }/" ;; *) echo "$line" ;; esac
    done
  exit 0
fi
cmake --build "$build" -j "${TOSSWAY_JOBS:-$(nproc)}" --target tossway tossway-server >&2
exec "$build/app/tossway" "$@"
