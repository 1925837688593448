#!/usr/bin/env bash
# Builds the monitor and its tests with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs every test on the offscreen platform;
# then scripts/tsan.sh builds the tests of the threaded parts (cycle,
# capture, recorder, I/O thread, network link) with ThreadSanitizer and runs
# them: any report fails the run. The ThreadSanitizer tree is built while
# the first tests run. Each part prints how long its build and its tests took.
#   scripts/test.sh [BUILD_DIR] [OPTION]...   (the ThreadSanitizer tree is BUILD_DIR-tsan)
# The options are those of scripts/build.sh. The test trees are built with
# --shared-libs --opt 1 --test-opt 0 --linker gold --unity 8; options given
# here come after these and override them (for instance --opt 2
# --no-test-opt --linker bfd --no-shared-libs --no-unity to build as the
# panel's program is built).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$here/build-test
case "${1:-}" in
  ''|-*) ;;
  *) build=$1; shift ;;
esac
options=(--shared-libs --opt 1 --test-opt 0 --linker gold --unity 8 "$@")
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
export CMAKE_BUILD_PARALLEL_LEVEL=$jobs

start=$SECONDS
bash "$here/scripts/build.sh" "$build" "${options[@]}" -DMONITOR_SANITIZE=ON -DBUILD_TESTING=ON
built=$SECONDS
export QT_QPA_PLATFORM=offscreen
# quarantine_size_mb: a freed block stays poisoned until 32 MB more have been
# freed after it (the sanitiser's default is 256 MB). A use after free is
# still reported, with the stacks of the use, the free and the allocation;
# only a use that comes after 32 MB of later frees goes unseen. With 256 MB
# nearly every allocation of a test took fresh pages (page faults for the
# block and its shadow), which cost a test 5-35 % of its CPU.
# allocator_release_to_os_interval_ms=-1: the allocator keeps the pages it
# has freed instead of handing them back to the kernel every 5 s, only to
# fault them in again at the next allocations (another 5-10 %); it checks
# nothing less.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:quarantine_size_mb=32:allocator_release_to_os_interval_ms=-1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# The ThreadSanitizer tree builds beside the tests below, at the lowest
# priority: those tests leave cores idle while they wait in real time (the
# simulated machine, a camera's loss and return), and the build takes only
# what they leave. Its output goes to BUILD_DIR-tsan/build.log. It runs in a
# process group of its own, which ends with this script whatever ends it.
mkdir -p "$build-tsan"
tsan_log=$build-tsan/build.log
idle=(nice -n 19)
if chrt --idle 0 true 2> /dev/null; then
  idle=(chrt --idle 0 nice -n 19)
fi
setsid "${idle[@]}" bash "$here/scripts/tsan.sh" "$build-tsan" --build-only "$@" > "$tsan_log" 2>&1 &
tsan_build=$!
# The tests run as a job this script waits for, so that a stop signal sent
# to this script alone ends them at once rather than after the last test;
# they end with this script also when it is killed (each test program ends
# with ctest, and its children with it). A job of a script would ignore the
# terminal's Ctrl-C; it gets the usual reaction back.
tests=
trap 'kill -- -"$tsan_build" 2> /dev/null || true; [ -z "$tests" ] || kill "$tests" 2> /dev/null || true' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

env --default-signal=INT,QUIT setpriv --pdeathsig KILL \
  ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$jobs" &
tests=$!
wait "$tests"
tests=
echo "AddressSanitizer part: build $((built - start)) s, tests $((SECONDS - built)) s"

waited=$SECONDS
if ! wait "$tsan_build"; then
  tail -n 60 "$tsan_log"
  echo "ThreadSanitizer build failed (the whole output: $tsan_log)"
  exit 1
fi
echo "ThreadSanitizer build beside those tests; waited $((SECONDS - waited)) s for it after them ($(tail -n 1 "$tsan_log"))"
setpriv --pdeathsig KILL bash "$here/scripts/tsan.sh" "$build-tsan" --tests-only "$@"
