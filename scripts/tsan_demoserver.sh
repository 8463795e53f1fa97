#!/usr/bin/env bash
# The demo server's tests under ThreadSanitizer: its two threads share the
# receive buffer and the station table, and this is where a missing lock shows.
# A debug build, so the check that the two locks are never held together is on.
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=${BUILD_DIR:-build-tsan}
JOBS=${JOBS:-3}

cmake -S . -B "$BUILD_DIR" -G Ninja \
  -DOSLAN_SANITIZE=thread \
  -DCMAKE_BUILD_TYPE=Debug \
  -DOSLAN_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD_DIR" -j"$JOBS" --target tests_demoserver

# Qt is not built with the sanitizer; its own locking is invisible to it, so
# only the demo server's code is judged: it never hands data across threads
# through Qt.
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
export QT_QPA_PLATFORM=offscreen
exec "$BUILD_DIR/tests/tests_demoserver" "$@"
