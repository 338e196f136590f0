#!/usr/bin/env bash
# Sets up, builds and runs every test. Extra arguments go to ctest (e.g. -R tst_parser -V).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
cmake_args=()
[ "${CI:-}" = "true" ] && cmake_args+=(-DPARVEL_WERROR=ON)
"$here/scripts/build.sh" "${cmake_args[@]}"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
cd "${PARVEL_BUILD_DIR:-$here/build}"
ctest --output-on-failure --parallel "$(nproc)" "$@"
