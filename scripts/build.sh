#!/usr/bin/env bash
# Installs what is missing, configures and builds everything, or only the
# targets named with --target.
#   scripts/build.sh [BUILD_DIR] [--target NAME]... [extra cmake arguments...]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
shift || true
targets=()
while [ "${1:-}" = --target ]; do
  targets+=(--target "$2")
  shift 2
done

bash "$here/scripts/install-deps.sh"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build "$build" -j "$(nproc)" "${targets[@]}"
