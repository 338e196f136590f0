#!/usr/bin/env bash
# Sets up, builds and starts Parvel. Arguments go to the program (e.g. irc://host:6667/#room).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
"$here/scripts/build.sh"
exec "${PARVEL_BUILD_DIR:-$here/build}/parvel" "$@"
