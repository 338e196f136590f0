#!/usr/bin/env bash
# Server-list benchmarks on a generated list of a million lines (LINES to change it): the
# in-process figures beside awk, wc and grep on the same file, then whole processes under
# farm-bench when it is installed: loading through the List tab against awk and wc -l.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${PARVEL_BUILD_DIR:-$here/build}
bench=$build/bench/bench_lists
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
file=$work/list.txt
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

"$bench" make "$file" "${LINES:-1000000}"
"$bench" "$file" "${RUNS:-5}" 2>/dev/null

if command -v farm-bench >/dev/null; then
    split='{ n = $1; t = substr($0, length($1) + 2) } END { print NR }'
    echo "--- whole process: load through the List tab (A) vs awk splitting number and title (B)"
    farm-bench -n "${RUNS:-5}" --timeout 600 --vs "awk '$split' $file" -- "$bench" load "$file"
    echo "--- whole process: load through the List tab (A) vs wc -l (B)"
    farm-bench -n "${RUNS:-5}" --timeout 600 --vs "wc -l $file" -- "$bench" load "$file"
fi
