#!/usr/bin/env bash
# Sets up the machine, builds Tossway and runs the game. Extra arguments go to the game, e.g.
#   scripts/run.sh --headless --frames 600 --dump-state state.json
# The game runs in the caller's directory, so relative paths in the arguments mean what they say there.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOSSWAY_WERROR=ON >/dev/null
cmake --build "$root/build" -j "$(nproc)" --target tossway tossway-server >&2
exec "$root/build/app/tossway" "$@"
