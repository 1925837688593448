#!/usr/bin/env bash
# Builds the monitor and its tests with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs every test on the offscreen platform;
# then scripts/tsan.sh builds the tests of the threaded parts (cycle,
# capture, recorder, I/O thread, network link) with ThreadSanitizer and runs
# them: any report fails the run.
#   scripts/test.sh [BUILD_DIR]      (the ThreadSanitizer tree is BUILD_DIR-tsan)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build-test}
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}

# -g1 keeps function names and line numbers for the sanitizers' reports but
# leaves out the full debug information, which would make the tree ten
# times larger (about a hundred test programs each link the whole monitor).
lean=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG")
bash "$here/scripts/build.sh" "$build" -DMONITOR_SANITIZE=ON -DBUILD_TESTING=ON "${lean[@]}"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$build" --output-on-failure -j "$jobs"

bash "$here/scripts/tsan.sh" "$build-tsan"
