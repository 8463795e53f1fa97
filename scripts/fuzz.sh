#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan + UBSan) into ${FUZZ_BUILD} and runs
# each for a bounded time on a scratch copy of its committed seed corpus.
#   scripts/fuzz.sh            every target, FUZZ_SECONDS each (default 30)
#   FUZZ_SECONDS=600 scripts/fuzz.sh fuzz_frames   one target, longer
# A crash leaves its input in ${FUZZ_BUILD}/findings/<target>/ and fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

FUZZ_BUILD=${FUZZ_BUILD:-build-asan}
SECONDS_EACH=${FUZZ_SECONDS:-30}
JOBS=${JOBS:-$(nproc)}
CC=clang CXX=clang++ cmake -S . -B ${FUZZ_BUILD} -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DOSLAN_SANITIZE=address -DOSLAN_FUZZ=ON -DOSLAN_BUILD_BENCH=OFF >/dev/null

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for src in tests/fuzz/fuzz_*.cpp; do targets+=("$(basename "$src" .cpp)"); done
fi
cmake --build ${FUZZ_BUILD} -j"$JOBS" --target "${targets[@]}"

export QT_QPA_PLATFORM=offscreen
# A quarter of the default quarantine: a use after free within an input is
# still caught, and freed memory is reused rather than every input paging in
# fresh memory.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:quarantine_size_mb=64
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
for t in "${targets[@]}"; do
  seeds="tests/fuzz/corpus/${t#fuzz_}"
  work="${FUZZ_BUILD}/corpus/$t"
  findings="${FUZZ_BUILD}/findings/$t"
  mkdir -p "$work" "$findings"
  [ -d "$seeds" ] && cp -n "$seeds"/* "$work"/ 2>/dev/null || true
  echo "== $t: ${SECONDS_EACH}s"
  # LeakSanitizer is off (see ASAN_OPTIONS): libFuzzer's second run of an
  # input that looks leaky (its first 1000) could never report anything.
  if ! "${FUZZ_BUILD}/tests/$t" -max_total_time="$SECONDS_EACH" -print_final_stats=1 -detect_leaks=0 \
      -artifact_prefix="$findings/" "$work" 2>"${FUZZ_BUILD}/$t.log"; then
    tail -40 "${FUZZ_BUILD}/$t.log"
    status=1
  fi
  grep -E "^stat::number_of_executed_units|DONE" "${FUZZ_BUILD}/$t.log" | tail -2 || true
done
exit $status
