#!/usr/bin/env bash
# Sets up the machine, builds Tossway and runs the game. Extra arguments go to the game, e.g.
#   scripts/run.sh --headless --frames 600 --dump-state state.json
# The game runs in the caller's directory, so relative paths in the arguments mean what they say there.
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
cmake --build "$build" -j "${TOSSWAY_JOBS:-$(nproc)}" --target tossway tossway-server >&2
exec "$build/app/tossway" "$@"
