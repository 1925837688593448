#!/usr/bin/env bash
# Installs what is missing, configures and builds everything, or only the
# targets named with --target.
#   scripts/build.sh [BUILD_DIR] [OPTION]... [--target NAME]... [extra cmake arguments...]
# Options for a faster build (the test trees use them; scripts/test.sh and
# scripts/tsan.sh take the same ones):
#   --shared-libs   the program's code and the test support as shared
#                   libraries, linked once instead of into every test program
#   --pch           precompiled headers for Qt, OpenCV and the standard library
#   --no-shared-libs, --no-pch   the opposite (the default here)
#   --opt LEVEL     compile with -O<LEVEL> and line tables only (-g1) instead
#                   of RelWithDebInfo's -O2 -g; the sanitizer trees use -O1,
#                   the sanitizers' usual level, at which the compiler takes
#                   half the time of -O2 and every check stays in place
#   --test-opt LEVEL  compile the test programs' own code with -O<LEVEL>
#                   (the test trees use -O0, at which the large test programs
#                   compile in a quarter less time; the small ones, mostly
#                   headers, gain nothing); the program's code, the test
#                   support and the tools keep the level above;
#                   --no-test-opt gives the test programs that level too
#   --linker NAME   link with ld.NAME (gold, lld or bfd); the test trees use
#                   gold, which links a test program in a fifth of the time
#                   ld.bfd takes. Where ld.NAME is missing the compiler's
#                   usual linker is kept.
#   --unity [N]     a unity build of the program's code, the stand-ins and
#                   the test support: N files (8 if N is left out) compiled
#                   as one, which parses the Qt and OpenCV headers once per
#                   batch; the test programs stay one file each.
#                   --no-unity compiles each file on its own (the default)
# A later option overrides an earlier one.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$here/build
case "${1:-}" in
  ''|-*) ;;
  *) build=$1; shift ;;
esac
targets=()
options=()
linker=
while [ $# -gt 0 ]; do
  case "$1" in
    --target) targets+=(--target "$2"); shift 2 ;;
    --shared-libs) options+=(-DMONITOR_SHARED_LIBS=ON); shift ;;
    --no-shared-libs) options+=(-DMONITOR_SHARED_LIBS=OFF); shift ;;
    --pch) options+=(-DMONITOR_PCH=ON); shift ;;
    --no-pch) options+=(-DMONITOR_PCH=OFF); shift ;;
    --unity)
      if [[ "${2:-}" =~ ^[0-9]+$ ]]; then
        if [ "$2" -eq 0 ]; then
          echo "build.sh: --unity takes a number of files per batch above 0 (--no-unity for none)" >&2; exit 2
        fi
        options+=(-DMONITOR_UNITY="$2"); shift 2
      else
        options+=(-DMONITOR_UNITY=8); shift
      fi ;;
    --no-unity) options+=(-DMONITOR_UNITY=0); shift ;;
    --opt)
      case "${2:-}" in
        0|1|2|3|s|g) ;;
        *) echo "build.sh: --opt takes 0, 1, 2, 3, s or g, not '${2:-}'" >&2; exit 2 ;;
      esac
      options+=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O$2 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O$2 -g1 -DNDEBUG")
      shift 2 ;;
    --test-opt)
      case "${2:-}" in
        0|1|2|3|s|g) ;;
        *) echo "build.sh: --test-opt takes 0, 1, 2, 3, s or g, not '${2:-}'" >&2; exit 2 ;;
      esac
      options+=(-DMONITOR_TEST_OPT="$2")
      shift 2 ;;
    --no-test-opt) options+=(-DMONITOR_TEST_OPT=); shift ;;
    --linker)
      case "${2:-}" in
        gold|lld|bfd) ;;
        *) echo "build.sh: --linker takes gold, lld or bfd, not '${2:-}'" >&2; exit 2 ;;
      esac
      linker=$2
      shift 2 ;;
    *) break ;;
  esac
done

bash "$here/scripts/install-deps.sh"
if [ -n "${linker:-}" ]; then
  if command -v "ld.$linker" > /dev/null; then
    flag=-fuse-ld=$linker
  else
    echo "build.sh: ld.$linker is not installed; linking with the compiler's usual linker" >&2
    flag=
  fi
  options+=(-DCMAKE_EXE_LINKER_FLAGS="$flag" -DCMAKE_SHARED_LINKER_FLAGS="$flag" -DCMAKE_MODULE_LINKER_FLAGS="$flag")
fi
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" "$@"
cmake --build "$build" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" "${targets[@]}"
