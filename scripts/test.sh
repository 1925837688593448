#!/usr/bin/env bash
# Builds the monitor and its tests with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs every test on the offscreen platform;
# then scripts/tsan.sh builds the tests of the threaded parts (cycle,
# capture, recorder, I/O thread, network link) with ThreadSanitizer and runs
# them: any report fails the run. Each part prints how long its build and
# its tests took.
#   scripts/test.sh [BUILD_DIR] [OPTION]...   (the ThreadSanitizer tree is BUILD_DIR-tsan)
# The options are those of scripts/build.sh. The test trees are built with
# --shared-libs --opt 1 --linker gold; options given here come after these
# and override them (for instance --opt 2 --linker bfd --no-shared-libs to
# build as the panel's program is built).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$here/build-test
case "${1:-}" in
  ''|-*) ;;
  *) build=$1; shift ;;
esac
options=(--shared-libs --opt 1 --linker gold "$@")
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
export CMAKE_BUILD_PARALLEL_LEVEL=$jobs

start=$SECONDS
bash "$here/scripts/build.sh" "$build" "${options[@]}" -DMONITOR_SANITIZE=ON -DBUILD_TESTING=ON
built=$SECONDS
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$build" --output-on-failure -j "$jobs"
echo "AddressSanitizer part: build $((built - start)) s, tests $((SECONDS - built)) s"

bash "$here/scripts/tsan.sh" "$build-tsan" "$@"
