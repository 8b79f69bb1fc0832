#!/usr/bin/env bash
# Sets up the machine, builds Tossway and runs every test (CTest); then the lower layers' tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer, and the short fuzz run of the wire decoders.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOSSWAY_WERROR=ON >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 900
sanitized=(tests_engine tests_records tests_data tests_net tests_server)
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTOSSWAY_SANITIZE=ON -DTOSSWAY_WERROR=ON -DTOSSWAY_BENCH=OFF >/dev/null
cmake --build build-asan -j "$jobs" --target "${sanitized[@]}"
for t in "${sanitized[@]}"; do
  ASAN_OPTIONS=detect_leaks=1 "./build-asan/tests/$t" --gtest_brief=1
done
if [ -f fuzz/CMakeLists.txt ]; then
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_COMPILER=clang++ -DTOSSWAY_FUZZ=ON -DTOSSWAY_TESTS=ON -DTOSSWAY_BENCH=OFF >/dev/null
  cmake --build build-fuzz -j "$jobs" --target records_fuzz
  ctest --test-dir build-fuzz --output-on-failure -R 'Fuzz'
fi
