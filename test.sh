#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite:
# first the plain build, then the same suite under AddressSanitizer and
# UndefinedBehaviorSanitizer in a second build folder, the demo server's tests
# under ThreadSanitizer, and every fuzz target
# for a bounded time.
# SANITIZE=0 skips the sanitized run (a quicker local check).
set -euo pipefail
cd "$(dirname "$0")"

bash scripts/bootstrap.sh

JOBS=${JOBS:-$(nproc)}
BUILD=${BUILD:-build}
export QT_QPA_PLATFORM=offscreen

echo "== plain build"
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" -j"$JOBS"
ctest --test-dir "$BUILD" --output-on-failure -j"$JOBS"
# Pickers, day counts and charts must not depend on the machine's zone: the
# installations run in Moscow, and Berlin has daylight saving.
echo "== the pickers and the station-data window in Europe/Berlin"
TZ=Europe/Berlin ctest --test-dir "$BUILD" --output-on-failure -j"$JOBS" -R '^(platform|stationdata)$'

if [ "${SANITIZE:-1}" != "0" ]; then
  echo "== AddressSanitizer + UndefinedBehaviorSanitizer build, run in Europe/Moscow"
  CC=clang CXX=clang++ cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DOSLAN_SANITIZE=address -DOSLAN_FUZZ=ON -DOSLAN_BUILD_BENCH=OFF >/dev/null
  cmake --build build-asan -j"$JOBS"
  # Qt keeps process-lifetime allocations that leak checking would flag.
  # This run is in the zone the installations use.
  TZ=Europe/Moscow ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --output-on-failure -j"$JOBS"

  echo "== the demo server's tests under ThreadSanitizer"
  JOBS=$JOBS scripts/tsan_demoserver.sh

  echo "== bounded fuzz runs"
  FUZZ_SECONDS=${FUZZ_SECONDS:-30} scripts/fuzz.sh
fi

# One closing line for the whole run: every ctest test of both builds and every
# fuzz target, and the ThreadSanitizer run as one (a failure has already
# stopped the script above).
count_tests() { ctest --test-dir "$1" -N 2>/dev/null | sed -n 's/^Total Tests: //p'; }
total=$(( $(count_tests "$BUILD") + 2 ))
if [ "${SANITIZE:-1}" != "0" ]; then
  total=$((total + $(count_tests build-asan) + 1 + $(ls tests/fuzz/fuzz_*.cpp | wc -l)))
fi
echo "suite: $total passed, 0 failed"
