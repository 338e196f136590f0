#!/usr/bin/env bash
# Builds the Debian package of Parvel: a release build of the program alone (no tests, no
# benchmarks, no self-updater: the system's package manager does the updating) into
# build-deb/ (or $PARVEL_DEB_DIR), then `cpack -G DEB` there. Prints the package's path.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
build=${PARVEL_DEB_DIR:-$here/build-deb}
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DPARVEL_UPDATER=OFF -DPARVEL_BUILD_TESTS=OFF -DPARVEL_BUILD_BENCH=OFF "$@"
cmake --build "$build" --parallel "$(nproc)"
rm -f "$build"/parvel_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/parvel_*.deb
