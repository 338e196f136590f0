# Sourced by the demo scripts. start_demo_server DIR MOTD starts a private ngircd on a free
# loopback port with its configuration in DIR, waits until it takes connections, and sets
# demo_port and demo_server_pid.
start_demo_server() {
    local dir=$1 motd=$2
    demo_port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    cat >"$dir/ngircd.conf" <<CONF
[Global]
Name = irc.demo.local
Info = Parvel demo network
Listen = 127.0.0.1
Ports = $demo_port
MotdPhrase = $motd
PidFile = $dir/ngircd.pid
[Limits]
MaxNickLength = 30
[Options]
DNS = no
Ident = no
PAM = no
CONF
    /usr/sbin/ngircd -n -f "$dir/ngircd.conf" >"$dir/ngircd.log" 2>&1 &
    demo_server_pid=$!
    local _
    for _ in $(seq 50); do
        python3 -c "import socket; socket.create_connection(('127.0.0.1', $demo_port)).close()" 2>/dev/null && return 0
        sleep 0.1
    done
}

# start_private_display DIR starts an Xvfb on a display number it picks itself (never one in
# use), exports DISPLAY and sets demo_display_pid.
start_private_display() {
    local dir=$1 _
    Xvfb -displayfd 3 -screen 0 1024x768x24 3>"$dir/display" >/dev/null 2>&1 &
    demo_display_pid=$!
    for _ in $(seq 50); do
        [ -s "$dir/display" ] && break
        sleep 0.1
    done
    export DISPLAY=":$(tr -d '[:space:]' <"$dir/display")"
}
