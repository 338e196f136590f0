#!/usr/bin/env bash
# sns.ini stored once per save against key by key, 256 names (NAMES to change it); with strace
# installed, the renames of each kind of save counted by the kernel as well.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${PARVEL_BUILD_DIR:-$here/build}
bench=$build/bench/bench_screen_names
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

"$bench" "${NAMES:-256}" "${RUNS:-9}"
if command -v strace >/dev/null; then
    for kind in once perkey; do
        # The set-up save creates the file, which Qt links into place without a rename; every
        # later replacement is one rename.
        renames=$(strace -f -e trace=rename,renameat,renameat2 "$bench" "$kind" "${NAMES:-256}" \
                      2>&1 >/dev/null | grep -c 'sns\.ini' || true)
        echo "renames onto sns.ini during one save, $kind: $renames"
    done
fi
