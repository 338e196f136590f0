#!/usr/bin/env bash
# What the README's first command builds: scripts/run.sh on a fresh build folder builds the
# program and its installer, and none of the tests, benchmarks or fuzzers. A cmake first on
# PATH configures for real and, asked to build, only writes down what it was asked; ninja then
# lists every command that build would run from nothing. Usage: demo_build.sh SOURCE_DIR
set -uo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

real_cmake=$(command -v cmake)
mkdir "$work/bin"
cat >"$work/bin/cmake" <<EOF
#!/usr/bin/env bash
if [ "\${1:-}" = "--build" ]; then
    printf '%s\n' "\$@" >"$work/build-args"
    exit 3
fi
exec "$real_cmake" "\$@"
EOF
chmod +x "$work/bin/cmake"
PATH="$work/bin:$PATH" PARVEL_BUILD_DIR="$work/build" bash "$source_dir/scripts/run.sh" \
    >"$work/out" 2>&1
if [ ! -f "$work/build-args" ]; then
    cat "$work/out"
    echo "FAIL: run.sh built nothing"
    exit 1
fi

targets=()
mapfile -t args <"$work/build-args"
for ((i = 0; i < ${#args[@]}; i++)); do
    [ "${args[i]}" = "--target" ] && targets+=("${args[i + 1]}")
done
commands=$(ninja -C "$work/build" -t commands "${targets[@]}")
for program in parvel parvel-updater; do
    grep -q -- "-o $program " <<<"$commands" || fail "$program is not built"
done
extra=$(grep -oE -- "-o (tests|bench|fuzz)/[^ ]*" <<<"$commands" | sort -u)
[ -z "$extra" ] || fail "also built: $(head -5 <<<"$extra" | tr '\n' ' ')"
echo "$(wc -l <<<"$commands") build steps"

[ "$failures" = 0 ] && echo "the demo builds only the program"
exit $((failures > 0))
