#!/usr/bin/env bash
# Builds a release of Parvel that trusts the key in SECRETFILE and writes its signed update
# list, parvel.txt, beside the executable. Upload both to the update server's /update/.
#
#   PARVEL_UPDATE_URL=https://updates.example.org bash scripts/sign_update.sh SECRETFILE [NEWS]
#   bash scripts/sign_update.sh --keygen SECRETFILE     # once: a new key pair
#
# The version is the project's (CMakeLists.txt). The build goes to build-release/ unless
# PARVEL_BUILD_DIR says otherwise; extra CMake options may follow in PARVEL_CMAKE_ARGS.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${PARVEL_BUILD_DIR:-$here/build-release}
usage() {
    echo "usage: PARVEL_UPDATE_URL=https://... $0 SECRETFILE [NEWS]" >&2
    echo "       $0 --keygen SECRETFILE" >&2
    exit 2
}

# The signing tool first: the release build needs the public key it reads from the secret.
build_tool() {
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${PARVEL_BUILD_TYPE:-RelWithDebInfo}" \
        -DPARVEL_BUILD_TESTS=OFF -DPARVEL_BUILD_BENCH=OFF >/dev/null
    cmake --build "$build" --target parvel-update-sign >/dev/null
}
tool="$build/parvel-update-sign"

[ $# -ge 1 ] || usage
if [ "$1" = "--keygen" ]; then
    [ $# -eq 2 ] || usage
    build_tool
    echo "Public key (keep SECRETFILE private and safe; builds that users have trust this key):" >&2
    exec "$tool" keygen "$2"
fi
[ $# -le 2 ] || usage
secret=$1
news=${2:-}
url=${PARVEL_UPDATE_URL:?set PARVEL_UPDATE_URL to the https address of the update server}
[ -f "$secret" ] || { echo "$secret not found; make a key pair with --keygen first" >&2; exit 1; }

version=$(sed -n 's/^project(parvel VERSION \([0-9]*\)\.\([0-9]*\)\.\([0-9]*\).*/\1 \2 \3/p' \
    "$here/CMakeLists.txt")
read -r major minor revision <<<"$version"
[ -n "${revision:-}" ] || { echo "no version found in CMakeLists.txt" >&2; exit 1; }

build_tool
key=$("$tool" pubkey "$secret")
# shellcheck disable=SC2086 # PARVEL_CMAKE_ARGS is a list of options
cmake -S "$here" -B "$build" -DPARVEL_UPDATER=ON -DPARVEL_UPDATE_URL="$url" \
    -DPARVEL_UPDATE_KEY="$key" ${PARVEL_CMAKE_ARGS:-} >/dev/null
cmake --build "$build" --parallel "$(nproc)"

# Written aside and moved in, so a failed signing never leaves a half list to upload.
"$tool" list "$secret" "$build/parvel" "$major" "$minor" "$revision" "$news" >"$build/parvel.txt.new"
mv "$build/parvel.txt.new" "$build/parvel.txt"
echo "Release $major.$minor.$revision for $url, signed by $key:" >&2
echo "  $build/parvel        -> /update/parvel" >&2
echo "  $build/parvel.txt    -> /update/parvel.txt" >&2
