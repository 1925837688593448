#!/usr/bin/env bash
# Builds the monitor and its tests with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs every test on the offscreen platform;
# then scripts/tsan.sh builds the tests of the threaded parts (cycle,
# capture, recorder, I/O thread, network link) with ThreadSanitizer and runs
# them: any report fails the run. Each part prints how long its build and
# its tests took.
#   scripts/test.sh [BUILD_DIR] [OPTION]...   (the ThreadSanitizer tree is BUILD_DIR-tsan)
# The options are those of scripts/build.sh; without any, the test trees are
# built with --shared-libs. Precompiled headers (--pch) save nothing here:
# with the sanitisers the compiler's time goes into generating code, not into
# reading Qt's and OpenCV's headers.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$here/build-test
case "${1:-}" in
  ''|-*) ;;
  *) build=$1; shift ;;
esac
options=("$@")
if [ ${#options[@]} -eq 0 ]; then
  options=(--shared-libs)
fi
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
export CMAKE_BUILD_PARALLEL_LEVEL=$jobs

# -g1 keeps function names and line numbers for the sanitizers' reports but
# leaves out the full debug information, which would make the tree ten
# times larger.
lean=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG")
start=$SECONDS
bash "$here/scripts/build.sh" "$build" "${options[@]}" -DMONITOR_SANITIZE=ON -DBUILD_TESTING=ON "${lean[@]}"
built=$SECONDS
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$build" --output-on-failure -j "$jobs"
echo "AddressSanitizer part: build $((built - start)) s, tests $((SECONDS - built)) s"

bash "$here/scripts/tsan.sh" "$build-tsan" "${options[@]}"
