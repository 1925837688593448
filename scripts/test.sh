#!/usr/bin/env bash
# Builds the monitor and its tests with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs every test on the offscreen platform.
#   scripts/test.sh [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build-test}
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}

bash "$here/scripts/build.sh" "$build" -DMONITOR_SANITIZE=ON -DBUILD_TESTING=ON
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$build" --output-on-failure -j "$jobs"
