#!/usr/bin/env bash
# Builds the monitor and its tests with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs every test on the offscreen platform;
# then builds the tests of the threaded parts (cycle, capture, recorder,
# I/O thread, network link) with ThreadSanitizer and runs them: any report
# fails the run.
#   scripts/test.sh [BUILD_DIR]      (the ThreadSanitizer tree is BUILD_DIR-tsan)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build-test}
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}

# -g1 keeps function names and line numbers for the sanitizers' reports but
# leaves out the full debug information, which would make the trees ten
# times larger (about a hundred test programs each link the whole monitor).
lean=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG")
bash "$here/scripts/build.sh" "$build" -DMONITOR_SANITIZE=ON -DBUILD_TESTING=ON "${lean[@]}"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$build" --output-on-failure -j "$jobs"

# ThreadSanitizer: only these tests are built in its tree. The board test
# (inspection_cycleboard) is not among them yet: slowed down this much and
# run beside others, its first case now and then finds the outputs a step
# further than it expects.
tsan_tests=(
  inspection_cycle inspection_parallelcycle inspection_iothread
  inspection_recorder camera_capture camera_cameraloss
  netlink_linkserver netlink_sendqueue netlink_eventreports
)
# The build runs tools of its own (picture makers) under the sanitizer too.
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$here/tests/support/tsan.supp"
cmake -S "$here" -B "$build-tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMONITOR_TSAN=ON \
  -DBUILD_TESTING=ON "${lean[@]}"
cmake --build "$build-tsan" -j "$jobs" --target "${tsan_tests[@]}"
regex="^($(IFS='|'; echo "${tsan_tests[*]}"))\$"
ctest --test-dir "$build-tsan" --output-on-failure -j "$jobs" -R "$regex"
