#!/usr/bin/env bash
# Starts a local ngircd, a scripted peer in #room and Parvel connected to it, under Xvfb, and
# saves a screenshot. Usage: scripts/demo.sh OUT.png [seconds]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-demo.png}
wait=${2:-6}
tmp=$(mktemp -d)
pids=()
cleanup() {
    # Each one in reverse order, and waited for, so Parvel stores its files before the X server
    # goes and nothing is left writing into the folder being removed.
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; wait "${pids[i]}" 2>/dev/null || true; done
    rm -rf "$tmp"
}
trap cleanup EXIT
. "$here/scripts/demo_server.sh"
start_demo_server "$tmp" "Welcome to the Parvel demo server"
pids+=("$demo_server_pid")
port=$demo_port
start_private_display "$tmp"
pids+=("$demo_display_pid")
python3 "$here/scripts/demo_peer.py" 127.0.0.1 "$port" '#room' $((wait + 10)) & pids+=($!)
# A fresh program folder each time; message boxes go to the terminal so nothing waits for a click.
mkdir -p "$tmp/home"
PARVEL_DIALOGS=stderr "${PARVEL_BUILD_DIR:-$here/build}/parvel" --home "$tmp/home" ${PARVEL_DEMO_ARGS:-} \
    "irc://demo@127.0.0.1:$port/#room" & pids+=($!)
sleep "$wait"
import -window root "$out"
echo "screenshot: $out"
