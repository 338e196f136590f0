#!/usr/bin/env bash
# Sets up, builds and starts Parvel.
#   bash scripts/run.sh          Parvel on a local demo network: a private IRC server, demo bots
#                                and a demo program folder, all gone when Parvel ends.
#   bash scripts/run.sh --real   Parvel on your own program folder; further arguments go to it
#                                (e.g. irc://host:6667/#room).
# For runs with nobody watching: PARVEL_DEMO_SECONDS=N ends the demo's Parvel normally after N
# seconds; PARVEL_NO_BUILD=1 takes the program already built in the build folder as it is.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
if [ "${PARVEL_NO_BUILD:-}" != "1" ]; then
    "$here/scripts/setup.sh"
    # The program and its installer only; scripts/test.sh builds the tests and the rest.
    PARVEL_BUILD_TARGET=parvel_program "$here/scripts/build.sh"
fi
parvel=${PARVEL_BUILD_DIR:-$here/build}/parvel

if [ "${1:-}" = "--real" ]; then
    shift
    exec "$parvel" "$@"
fi

tmp=$(mktemp -d -t parvel-demo.XXXXXX)
pids=()
cleanup() {
    trap - EXIT INT TERM
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
    for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
    rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

room='#demo'
. "$here/scripts/demo_server.sh"
start_demo_server "$tmp" "Welcome to the Parvel demo network. Servers in $room answer !<handle> commands."
pids+=("$demo_server_pid")
port=$demo_port

# The program folder of the demo: settings that skip the first-start reset, a nick and a
# screen name, and each bot's list beside them for "Load Server List" -> "From File".
home=$tmp/home
mkdir -p "$home"
printf '[version_update]\r\nv0.5.95=1\r\n[nicks]\r\npreferred=demo_user\r\nalternate=demo_user2\r\n[screen name]\r\nlast used=demoscreenname\r\n[misc options]\r\nCheck for program updates every=0\r\n' \
    >"$home/parvel.ini"
announce=${PARVEL_DEMO_ANNOUNCE:-40}
i=0
for handle in MailBot PaperTrail Lantern; do
    python3 "$here/scripts/make_demo_list.py" "$home/${handle}_list.txt" "$handle" $((2000 + 1000 * i))
    python3 "$here/scripts/demo_bot.py" 127.0.0.1 "$port" "$room" "$handle" "$home/${handle}_list.txt" \
        $((announce + 7 * i)) &
    pids+=($!)
    i=$((i + 1))
done

cat <<TRY
Parvel demo: a private IRC server on 127.0.0.1:$port, bots MailBot, PaperTrail and Lantern in $room.
Watch the bots announce and Parvel ask for access codes; on the List tab use "Load Server List" -> "From File"
on MailBot_list.txt (or another bot's) in $home, check a few items, "Request Selected".
TRY
limit=()
# timeout passes its TERM on to Parvel, which closes the way a click on the window's close does.
[ -n "${PARVEL_DEMO_SECONDS:-}" ] && limit=(timeout -s TERM "$PARVEL_DEMO_SECONDS")
# Started in the demo folder, so that "From File" opens where the lists are.
(cd "$home" && exec "${limit[@]}" "$parvel" --home "$home" "irc://demo_user@127.0.0.1:$port/$room" "$@") &
pids+=($!)
wait "${pids[-1]}" || true
