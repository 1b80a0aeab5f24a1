#!/usr/bin/env bash
# Builds with AddressSanitizer and UndefinedBehaviorSanitizer into ./build-sanitize and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export VELLMARK_BUILD_DIR=${VELLMARK_SANITIZE_BUILD_DIR:-$root/build-sanitize}
# Tests of allocation failure ask for more than the sanitizer would hand out by default.
export ASAN_OPTIONS=${ASAN_OPTIONS:-allocator_may_return_null=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# Line numbers in the reports matter more there than speed.
exec "$root/tools/test.sh" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELLMARK_SANITIZE=ON -DVELLMARK_BENCH=OFF "$@"
