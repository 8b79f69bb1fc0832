#!/usr/bin/env bash
# Builds the wire-records fuzzer with clang (ASan + UBSan + libFuzzer) in build-fuzz/ and runs it.
# Usage: scripts/fuzz-records.sh [SECONDS]   (default 60). Exits non-zero when the fuzzer finds a fault;
# the crashing input is left in build-fuzz/fuzz/ as crash-*/leak-*/timeout-*.
set -euo pipefail
seconds="${1:-60}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TOSSWAY_FUZZ_BUILD_DIR:-$root/build-fuzz}"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTOSSWAY_FUZZ=ON -DTOSSWAY_BENCH=OFF >/dev/null
cmake --build "$build" --target records_fuzz records_fuzz_corpus
mkdir -p "$build/fuzz/records_corpus"
cd "$build/fuzz"
exec ./records_fuzz -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 -print_final_stats=1 \
  records_corpus records_seeds
