#!/usr/bin/env bash
# Installs the Debian 12 packages Parvel needs to build, run and test. Safe to run again:
# packages already present are skipped without touching apt.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev libgl1-mesa-dev
    qt6-qpa-plugins
    libsodium-dev
    ngircd xvfb xauth xdotool python3 imagemagick
    appstream desktop-file-utils dpkg-dev file man-db lintian
    libssl3 ca-certificates openssl
    clang-14 libfuzzer-14-dev clang-format-14
    qtkeychain-qt6-dev inspircd atheme-services
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    as_root=()
else
    as_root=(sudo)
fi
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
