#!/usr/bin/env bash
# Takes the screenshot the metainfo shows: the demo of scripts/run.sh on a private Xvfb, once
# Parvel is in the demo room and the bots have announced themselves; the main window alone.
#   bash scripts/screenshot.sh [OUT.png]    (resources/screenshots/parvel-demo.png by default)
# Takes the program already built in the build folder (scripts/build.sh); needs Xvfb, xdotool
# and ImageMagick's import (scripts/setup.sh installs them).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$here/resources/screenshots/parvel-demo.png}
settle=${PARVEL_SHOT_SECONDS:-12}

pids=()
cleanup() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
    for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
}
trap cleanup EXIT

for _ in $(seq 20); do
    number=$((RANDOM % 400 + 100))
    [ -e "/tmp/.X11-unix/X$number" ] && continue
    Xvfb ":$number" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    for _ in $(seq 50); do
        [ -e "/tmp/.X11-unix/X$number" ] && break
        sleep 0.1
    done
    if [ -e "/tmp/.X11-unix/X$number" ] && kill -0 "$xvfb" 2>/dev/null; then
        pids+=("$xvfb")
        break
    fi
    kill "$xvfb" 2>/dev/null || true
    xvfb=
done
[ -n "${xvfb:-}" ] || { echo "no free display for Xvfb" >&2; exit 1; }
export DISPLAY=:$number QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY

# The bots announce every few seconds, so the room has their lines by the time of the shot.
PARVEL_NO_BUILD=1 PARVEL_DEMO_ANNOUNCE=3 PARVEL_DEMO_SECONDS=$((settle + 30)) \
    bash "$here/scripts/run.sh" >/dev/null 2>&1 &
pids+=($!)
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Parvel' | head -1)
[ -n "$window" ] || { echo "Parvel showed no window" >&2; exit 1; }
sleep "$settle"
mkdir -p "$(dirname "$out")"
import -window "$window" "$out"
echo "$out"
