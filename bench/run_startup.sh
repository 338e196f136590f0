#!/usr/bin/env bash
# Start-up with a channels.txt of 100,000 rooms (ROOMS to change it): the program built on the
# folder and ended, as a whole process, beside wc -l on the same file, run in turn RUNS times;
# prints each median wall time and their ratio.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${PARVEL_BUILD_DIR:-$here/build}
bench=$build/bench/bench_startup
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

"$bench" make "$work/home" "${ROOMS:-100000}"
: >"$work/home/irc_servers.txt"
"$bench" start "$work/home" 2>/dev/null

ms() { # wall milliseconds of one run of the command
    local t0 t1
    t0=$(date +%s%N)
    "$@" >/dev/null 2>&1
    t1=$(date +%s%N)
    echo $(((t1 - t0) / 1000000))
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
a=() b=()
for _ in $(seq "${RUNS:-5}"); do
    a+=("$(ms "$bench" start "$work/home")")
    b+=("$(ms wc -l "$work/home/channels.txt")")
done
ma=$(printf '%s\n' "${a[@]}" | median)
mb=$(printf '%s\n' "${b[@]}" | median)
echo "start-up: median ${ma} ms; wc -l: median ${mb} ms; ratio $(awk "BEGIN { print $ma / ($mb ? $mb : 1) }")"
