#!/usr/bin/env bash
# Builds the tests of the threaded parts (cycle, capture, recorder, I/O
# thread, network link) with ThreadSanitizer and runs them: any report fails
# the run. scripts/test.sh runs it after the other sanitisers.
#   scripts/tsan.sh [BUILD_DIR]      (default build-test-tsan)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build-test-tsan}
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
lean=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG")
export QT_QPA_PLATFORM=offscreen
# ThreadSanitizer: only these tests are built in its tree.
tsan_tests=(
  inspection_cycle inspection_parallelcycle inspection_cycleboard inspection_iothread
  inspection_recorder camera_capture camera_cameraloss
  netlink_linkserver netlink_sendqueue netlink_eventreports
)
# The build runs tools of its own (picture makers) under the sanitizer too.
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$here/tests/support/tsan.supp"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMONITOR_TSAN=ON \
  -DBUILD_TESTING=ON "${lean[@]}"
cmake --build "$build" -j "$jobs" --target "${tsan_tests[@]}"
regex="^($(IFS='|'; echo "${tsan_tests[*]}"))\$"
ctest --test-dir "$build" --output-on-failure -j "$jobs" -R "$regex"
