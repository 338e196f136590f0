#!/usr/bin/env bash
# Configures and builds Parvel into build/ (or $PARVEL_BUILD_DIR). Extra arguments go to cmake,
# e.g. -DPARVEL_SANITIZE=ON. PARVEL_BUILD_TARGET=parvel_program builds only the program and
# its installer; without it everything is built (tests, benchmarks and tools too).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${PARVEL_BUILD_DIR:-$here/build}
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${PARVEL_BUILD_TYPE:-RelWithDebInfo} "$@"
cmake --build "$build" --parallel "$(nproc)" ${PARVEL_BUILD_TARGET:+--target "$PARVEL_BUILD_TARGET"}
