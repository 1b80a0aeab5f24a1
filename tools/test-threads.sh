#!/usr/bin/env bash
# Builds the standard plug-in's tests with ThreadSanitizer into ./build-tsan and runs them, so that
# parameter changes during threaded evaluation are checked for races.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VELLMARK_TSAN_BUILD_DIR:-$root/build-tsan}
"$root/tools/install-packages.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELLMARK_TSAN=ON \
  -DVELLMARK_BENCH=OFF "$@" >/dev/null
cmake --build "$build" --parallel "${VELLMARK_JOBS:-$(nproc)}" --target kxstd_tests kxstd
# Every report is shown; any report makes the run fail. GTEST_FILTER picks tests.
export TSAN_OPTIONS=${TSAN_OPTIONS:-second_deadlock_stack=1}
"$build/bin/kxstd_tests"
