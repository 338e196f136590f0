#!/usr/bin/env bash
# Starts a local ngircd, a scripted peer in #room and Parvel connected to it, under Xvfb, and
# saves a screenshot. Usage: scripts/demo.sh OUT.png [seconds]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-demo.png}
wait=${2:-6}
tmp=$(mktemp -d)
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
cat > "$tmp/ngircd.conf" <<CONF
[Global]
Name = irc.demo.local
Info = Parvel demo server
Listen = 127.0.0.1
Ports = $port
MotdPhrase = Welcome to the Parvel demo server
[Options]
DNS = no
Ident = no
PAM = no
CONF
pids=()
cleanup() { for ((i=${#pids[@]}-1; i>=0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done; rm -rf "$tmp"; }
trap cleanup EXIT
/usr/sbin/ngircd -n -f "$tmp/ngircd.conf" >"$tmp/ngircd.log" 2>&1 & pids+=($!)
sleep 0.5
Xvfb :77 -screen 0 1024x768x24 >/dev/null 2>&1 & pids+=($!)
sleep 0.5
export DISPLAY=:77
python3 "$here/scripts/demo_peer.py" 127.0.0.1 "$port" '#room' $((wait + 10)) & pids+=($!)
# A fresh program folder each time; message boxes go to the terminal so nothing waits for a click.
mkdir -p "$tmp/home"
PARVEL_DIALOGS=stderr "${PARVEL_BUILD_DIR:-$here/build}/parvel" --home "$tmp/home" ${PARVEL_DEMO_ARGS:-} \
    "irc://demo@127.0.0.1:$port/#room" & pids+=($!)
sleep "$wait"
import -window root "$out"
echo "screenshot: $out"
