#!/usr/bin/env bash
# Sets up the machine, builds the web build's site (scripts/web.sh), builds Tossway and runs every test (CTest,
# the browser tests against that site among them); then builds everything again with
# AddressSanitizer and UndefinedBehaviorSanitizer and runs every test there too (CTest again, so the database
# fixture and the end-to-end tests run the sanitized game and server); then the short fuzz run of the wire decoders.
#   TOSSWAY_JOBS        parallel build and test jobs (default: every core; on a shared machine, fewer)
#   TOSSWAY_BUILD_ROOT  the folder that holds build/, build-asan/ and build-fuzz/ (default: this tree); a relative
#                       folder means the caller's directory
set -euo pipefail
caller="$PWD"
src="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
root="${TOSSWAY_BUILD_ROOT:-$src}"
case "$root" in /*) ;; *) root="$caller/$root" ;; esac
mkdir -p "$root"
root="$(cd "$root" && pwd)"
jobs="${TOSSWAY_JOBS:-$(nproc)}"
cd "$src"
bash scripts/setup.sh

# The web build first (its libraries are cached outside the clone, see scripts/web.sh): the browser tests of the
# normal build run against its site.
TOSSWAY_BUILD_ROOT="$root" TOSSWAY_JOBS="$jobs" bash scripts/web.sh

# The builds are the longest steps on a small CI machine, so both test trees are unity builds (eight sources a
# unit, cmake/UnityBuild.cmake: about half the compile time) with line tables only (-g1, a fifth less again): a
# failing test's stack trace still names file and line. scripts/run.sh and the install build source by source.
unity=(-DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=8)
cmake -S "$src" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOSSWAY_WERROR=ON "${unity[@]}" \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
  -DTOSSWAY_WEB_SITE="$root/build-web/site" >/dev/null
cmake --build "$root/build" -j "$jobs"
ctest --test-dir "$root/build" --output-on-failure -j "$jobs" --timeout 900

# The sanitized build: -O1 keeps the run short, line tables are enough for the reports' stack traces. Every leak
# fails the test that made it, and so does the first error of either sanitizer.
cmake -S "$src" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DTOSSWAY_SANITIZE=ON -DTOSSWAY_WERROR=ON -DTOSSWAY_BENCH=OFF "${unity[@]}" >/dev/null
cmake --build "$root/build-asan" -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:check_initialization_order=1:strict_init_order=1 \
LSAN_OPTIONS="suppressions=$src/tests/support/lsan.supp" \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs" --timeout 900

if [ -f fuzz/CMakeLists.txt ]; then
  cmake -S "$src" -B "$root/build-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_COMPILER=clang++ -DTOSSWAY_FUZZ=ON -DTOSSWAY_TESTS=ON -DTOSSWAY_BENCH=OFF >/dev/null
  cmake --build "$root/build-fuzz" -j "$jobs" --target records_fuzz
  ctest --test-dir "$root/build-fuzz" --output-on-failure -R 'Fuzz'
fi
