#!/usr/bin/env bash
# Sets up, builds and runs every test. Extra arguments go to ctest (e.g. -R tst_parser -V).
# PARVEL_SANITIZE=1 builds and runs them with AddressSanitizer and UBSan instead (in build-asan/).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
cmake_args=()
[ "${CI:-}" = "true" ] && cmake_args+=(-DPARVEL_WERROR=ON)
if [ "${PARVEL_SANITIZE:-}" = "1" ]; then
    cmake_args+=(-DPARVEL_SANITIZE=ON -DPARVEL_BUILD_BENCH=OFF)
    export PARVEL_BUILD_DIR=${PARVEL_BUILD_DIR:-$here/build-asan}
    # Qt keeps some allocations until exit on purpose; leaks are not what this run looks for.
    export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
fi
"$here/scripts/build.sh" "${cmake_args[@]}"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
cd "${PARVEL_BUILD_DIR:-$here/build}"
ctest --output-on-failure --parallel "$(nproc)" "$@"
