#!/usr/bin/env bash
# Server-list benchmarks on generated lists of a million and four million lines (SIZES to
# change them): the in-process figures beside awk, wc and grep on the same file, how the
# larger size grows against the first, then a list of one 50 MB line (the longest time the
# event loop is blocked once it is read), then whole processes under farm-bench when it is
# installed: loading through the List tab against awk and wc -l.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${PARVEL_BUILD_DIR:-$here/build}
bench=$build/bench/bench_lists
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
read -r -a sizes <<<"${SIZES:-1000000 4000000}"

summaries=()
for lines in "${sizes[@]}"; do
    file=$work/list-$lines.txt
    echo "=== $lines lines"
    "$bench" make "$file" "$lines"
    out=$("$bench" "$file" "${RUNS:-5}" 2>/dev/null)
    echo "$out" | grep -v '^SUMMARY'
    summaries+=("$(echo "$out" | grep '^SUMMARY')")
    rm -f "$file"
done

if [ "${#summaries[@]}" -gt 1 ]; then
    echo "=== growth of each size against the first (linear = the ratio of rows)"
    printf '%s\n' "${summaries[@]}" | awk '
        { for (i = 2; i <= NF; i++) { split($i, kv, "="); v[NR, kv[1]] = kv[2] } }
        END {
            for (r = 2; r <= NR; r++)
                printf "rows x%.2f: load x%.2f (wc -l x%.2f), filter x%.2f (grep -v x%.2f), " \
                       "relayout x%.2f, memory per MiB %.2f -> %.2f\n",
                       v[r, "rows"] / v[1, "rows"], v[r, "load"] / v[1, "load"],
                       v[r, "wc"] / v[1, "wc"], v[r, "filter"] / v[1, "filter"],
                       v[r, "grepv"] / v[1, "grepv"], v[r, "relayout"] / v[1, "relayout"],
                       v[1, "mem_per_mib"], v[r, "mem_per_mib"]
        }'
fi

echo "=== one line of ${HUGE_MB:-50} MB"
"$bench" make-huge "$work/huge.txt" "${HUGE_MB:-50}"
"$bench" huge "$work/huge.txt" 2>/dev/null
rm -f "$work/huge.txt"

if command -v farm-bench >/dev/null; then
    file=$work/list.txt
    "$bench" make "$file" "${sizes[0]}"
    split='{ n = $1; t = substr($0, length($1) + 2) } END { print NR }'
    echo "--- whole process: load through the List tab (A) vs awk splitting number and title (B)"
    farm-bench -n "${RUNS:-5}" --timeout 600 --vs "awk '$split' $file" -- "$bench" load "$file"
    echo "--- whole process: load through the List tab (A) vs wc -l (B)"
    farm-bench -n "${RUNS:-5}" --timeout 600 --vs "wc -l $file" -- "$bench" load "$file"
fi
