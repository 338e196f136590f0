#!/usr/bin/env bash
# Builds the libFuzzer targets with clang-14 into build-fuzz/ (or $PARVEL_FUZZ_BUILD_DIR) and
# runs each on its corpus for as long as asked:
#   scripts/fuzz.sh                  every target, 60 s each
#   scripts/fuzz.sh 600              every target, 600 s each
#   scripts/fuzz.sh 600 ini_file_fuzz   one target (several names may follow)
# The corpus of a target (build-fuzz/corpus/<target>) starts from the seeds in fuzz/seeds and
# keeps what the runs find. An input that crashes a target or breaks one of its properties is
# written to build-fuzz/crashes/<target>/; the script then fails.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${PARVEL_FUZZ_BUILD_DIR:-$here/build-fuzz}
seconds=${1:-60}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    targets=(receive_path_fuzz color_render_fuzz list_parser_fuzz ini_file_fuzz
             request_log_fuzz finds_fuzz update_list_fuzz)
fi

"$here/scripts/setup.sh"
cmake_args=()
[ "${CI:-}" = "true" ] && cmake_args+=(-DPARVEL_WERROR=ON)
CC=clang-14 CXX=clang++-14 cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPARVEL_FUZZ=ON -DPARVEL_BUILD_TESTS=OFF -DPARVEL_BUILD_BENCH=OFF "${cmake_args[@]}" >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target "${targets[@]}"

export QT_QPA_PLATFORM=offscreen
# The file targets save through a temporary file and fsync; in memory that costs nothing.
[ -d /dev/shm ] && [ -w /dev/shm ] && export TMPDIR=${TMPDIR:-/dev/shm}
# Qt keeps some allocations until exit on purpose; a leak report would only be noise.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
failed=()
for target in "${targets[@]}"; do
    corpus=$build/corpus/$target
    crashes=$build/crashes/$target
    mkdir -p "$corpus" "$crashes"
    cp -n "$here/fuzz/seeds/$target"/* "$corpus"/ 2>/dev/null || true
    echo "== $target: ${seconds} s; crashes go to $crashes/"
    # A slow input (10 s) or 2 GB of memory counts as a finding too.
    if ! "$build/fuzz/$target" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
        -rss_limit_mb=2048 -detect_leaks=0 -print_final_stats=1 \
        -artifact_prefix="$crashes/" "$corpus" 2>"$build/$target.log"; then
        failed+=("$target")
        tail -n 40 "$build/$target.log"
    else
        grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb)|^Done' "$build/$target.log" || true
    fi
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzzing found faults in: ${failed[*]} (inputs in $build/crashes/)"
    exit 1
fi
