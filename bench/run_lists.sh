#!/usr/bin/env bash
# Server-list benchmarks on a generated list of a million lines: in-process figures beside
# awk, wc and grep, then whole-process load against awk with farm-bench when it is installed.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${PARVEL_BUILD_DIR:-$here/build}
bench=$build/bench/bench_lists
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
file=$work/list.txt
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

"$bench" make "$file" "${LINES:-1000000}"
ls -l "$file"
"$bench" "$file" "${RUNS:-5}"

if command -v farm-bench >/dev/null; then
    echo "--- whole process: load vs awk"
    farm-bench -n "${RUNS:-5}" --timeout 600 --vs "awk '{ n = \$1; t = substr(\$0, length(\$1) + 2) } END { print NR }' $file" -- "$bench" load "$file"
    echo "--- whole process: load vs wc -l"
    farm-bench -n "${RUNS:-5}" --timeout 600 --vs "wc -l $file" -- "$bench" load "$file"
fi
