#!/usr/bin/env bash
# Sets up the machine, builds Tossway and runs the game. Extra arguments go to the game, e.g.
#   scripts/run.sh --headless --frames 600 --dump-state state.json
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target tossway tossway-server
exec ./build/app/tossway "$@"
