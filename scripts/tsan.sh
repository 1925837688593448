#!/usr/bin/env bash
# Builds the tests of the threaded parts (cycle, capture, recorder, I/O
# thread, network link) with ThreadSanitizer and runs them: any report fails
# the run. scripts/test.sh runs it after the other sanitisers. Only these
# tests and what they need are built in its tree.
#   scripts/tsan.sh [BUILD_DIR] [--build-only|--tests-only] [OPTION]...
# (default BUILD_DIR build-test-tsan). --build-only builds the tree and runs
# nothing; --tests-only runs the tests of a tree already built (scripts/test.sh
# builds it beside the other sanitisers' tests). The other options are those
# of scripts/build.sh; they come after the tree's own --shared-libs --opt 1
# --test-opt 0 --linker gold --unity 8 and override them.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$here/build-test-tsan
case "${1:-}" in
  ''|-*) ;;
  *) build=$1; shift ;;
esac
steps=all
rest=()
for a in "$@"; do
  case "$a" in
    --build-only) steps=build ;;
    --tests-only) steps=tests ;;
    *) rest+=("$a") ;;
  esac
done
options=(--shared-libs --opt 1 --test-opt 0 --linker gold --unity 8 "${rest[@]}")
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
export CMAKE_BUILD_PARALLEL_LEVEL=$jobs
export QT_QPA_PLATFORM=offscreen
tsan_tests=(
  inspection_cycle inspection_parallelcycle inspection_cycleboard inspection_iothread
  inspection_recorder camera_capture camera_cameraloss
  netlink_linkserver netlink_sendqueue netlink_eventreports
)
targets=()
for t in "${tsan_tests[@]}"; do
  targets+=(--target "$t")
done
# The build runs tools of its own (picture makers) under the sanitizer too.
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$here/tests/support/tsan.supp"
start=$SECONDS
if [ "$steps" != tests ]; then
  bash "$here/scripts/build.sh" "$build" "${options[@]}" "${targets[@]}" -DMONITOR_TSAN=ON -DBUILD_TESTING=ON
fi
built=$SECONDS
if [ "$steps" = build ]; then
  echo "ThreadSanitizer part: build $((built - start)) s"
  exit 0
fi
# A test program may be registered as one entry per test function
# (<program>.<function>).
regex="^($(IFS='|'; echo "${tsan_tests[*]}"))(\\..*)?\$"
# As in scripts/test.sh: the tests end at once with this script, however it
# is stopped.
tests=
trap '[ -z "$tests" ] || kill "$tests" 2> /dev/null || true' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
env --default-signal=INT,QUIT setpriv --pdeathsig KILL \
  ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$jobs" -R "$regex" &
tests=$!
wait "$tests"
tests=
if [ "$steps" = tests ]; then
  echo "ThreadSanitizer part: tests $((SECONDS - built)) s"
else
  echo "ThreadSanitizer part: build $((built - start)) s, tests $((SECONDS - built)) s"
fi
