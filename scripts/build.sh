#!/usr/bin/env bash
# Configures and builds Parvel into build/ (or $PARVEL_BUILD_DIR). Extra arguments go to cmake,
# e.g. -DPARVEL_SANITIZE=ON.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${PARVEL_BUILD_DIR:-$here/build}
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${PARVEL_BUILD_TYPE:-RelWithDebInfo} "$@"
cmake --build "$build" --parallel "$(nproc)"
