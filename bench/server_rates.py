#!/usr/bin/env python3
"""How fast a client may send to a real IRC server with its Debian default flood settings.

Starts ngircd, InspIRCd and ircd-hybrid (whichever are installed) on free loopback ports with
configurations of their own in a temporary folder, then for each server: a sender joins a room,
sends PRIVMSG lines on a schedule (a burst of N at once, a steady rate, and Parvel's own queue:
a burst of 4, then 2 s per line plus 2 ms per 100 bytes), and a second client in the room
counts what arrives and when. A line counts as delayed when it arrives more than half a second
after it was sent.

    python3 bench/server_rates.py [ngircd|inspircd|hybrid ...]
"""
import os
import re
import select
import shutil
import socket
import subprocess
import sys
import tempfile
import time

ROOM = "#rates"
WAIT_AFTER = 30.0  # how long the receiver waits after the last line was sent
LATE = 0.5
SENDERS = 0


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def ngircd(folder, port):
    conf = os.path.join(folder, "ngircd.conf")
    with open(conf, "w") as f:
        f.write(f"[Global]\nName = irc.rates.local\nInfo = rates\nListen = 127.0.0.1\n"
                f"Ports = {port}\n[Options]\nDNS = no\nIdent = no\nPAM = no\n")
    return ["ngircd", "-n", "-f", conf]


def inspircd(folder, port):
    text = open("/etc/inspircd/inspircd.conf").read()
    text = text.replace('port="6667"', f'port="{port}"')
    text = text.replace("/var/run/inspircd/inspircd.pid", os.path.join(folder, "pid"))
    conf = os.path.join(folder, "inspircd.conf")
    with open(conf, "w") as f:
        f.write(text)
    return ["inspircd", "--nofork", "--runasroot", "--config", conf]


def hybrid(folder, port):
    # ircd-hybrid conflicts with ngircd as a Debian package, so it may be run from an unpacked
    # .deb instead: HYBRID_ROOT is the folder it was unpacked into.
    root = os.environ.get("HYBRID_ROOT", "")
    text = open(root + "/etc/ircd-hybrid/ircd.conf").read()
    text = text.replace('"/usr/lib/ircd-hybrid/', '"' + root + "/usr/lib/ircd-hybrid/")
    text = text.replace('"/etc/ircd-hybrid/', '"' + root + "/etc/ircd-hybrid/")
    # Our own port only, no TLS port.
    text = re.sub(r"^listen \{.*?^\};", f'listen {{\n\thost = "127.0.0.1";\n\tport = {port};\n}};',
                  text, flags=re.S | re.M)
    # The shipped file exempts loopback from flood control (and asks it for a password); a
    # client there would not be treated as one from elsewhere, so that block goes. Everyone
    # else must run identd, which a loopback test has not: that flag goes too.
    text = re.sub(r'^auth \{\s*(/\*.*?\*/\s*)*user = "\*@127\.0\.0\.1";.*?^\};', "", text,
                  flags=re.S | re.M)
    text = text.replace("flags = need_ident;", "")
    text = text.replace("/var/log/ircd/", folder + "/")
    conf = os.path.join(folder, "ircd.conf")
    with open(conf, "w") as f:
        f.write(text)
    # It will not run as root; a plain user then needs to write its logs here.
    drop = []
    if os.geteuid() == 0:
        os.chmod(folder, 0o777)
        drop = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"]
    run = drop + [root + "/usr/sbin/ircd-hybrid", "-foreground", "-configfile", conf,
                  "-pidfile", os.path.join(folder, "pid")]
    if not root:
        return run
    # Its modules are looked for where the package puts them, so an unpacked copy is laid
    # over /usr/lib in a mount namespace of its own.
    lay = f"mount -t overlay overlay -o lowerdir={root}/usr/lib:/usr/lib /usr/lib && exec "
    return ["unshare", "-m", "--propagation", "private", "sh", "-c",
            lay + " ".join(run)]


SERVERS = {"ngircd": ngircd, "inspircd": inspircd, "hybrid": hybrid}
EXE = {"ngircd": "ngircd", "inspircd": "inspircd", "hybrid": "ircd-hybrid"}


class Client:
    def __init__(self, port, nick):
        self.nick = nick
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=10)
        self.held = b""
        self.lines = []  # (time, line)
        self.closed = False
        self.send_raw(f"NICK {nick}\r\nUSER {nick} 0 * :{nick}\r\n")
        self.wait_for(lambda l: re.match(rf":\S+ 001 ", l), 15)
        self.send_raw(f"JOIN {ROOM}\r\n")
        self.wait_for(lambda l: re.match(rf":\S+ 366 ", l), 15)

    def send_raw(self, text):
        try:
            self.sock.sendall(text.encode())
        except OSError:
            self.closed = True

    def poll(self, timeout):
        if self.closed:
            time.sleep(timeout)
            return
        r, _, _ = select.select([self.sock], [], [], timeout)
        if not r:
            return
        try:
            data = self.sock.recv(65536)
        except OSError:
            data = b""
        if not data:
            self.closed = True
            return
        self.held += data
        now = time.monotonic()
        while b"\r\n" in self.held:
            raw, self.held = self.held.split(b"\r\n", 1)
            line = raw.decode("utf-8", "replace")
            if line.startswith("PING "):
                self.send_raw("PONG " + line[5:] + "\r\n")
            self.lines.append((now, line))

    def wait_for(self, match, timeout):
        end = time.monotonic() + timeout
        seen = 0
        while time.monotonic() < end:
            for t, l in self.lines[seen:]:
                if match(l):
                    return l
            seen = len(self.lines)
            if self.closed:
                break
            self.poll(0.1)
        raise RuntimeError(f"{self.nick}: no answer; got {self.lines[-5:]}")

    def close(self):
        try:
            self.sock.close()
        except OSError:
            pass


def payload(run, i, length):
    line = f"PRIVMSG {ROOM} :!bot{i:02d} send sn{run:03d} accesscode "
    return (line + "x" * max(0, length - 2 - len(line)))[: length - 2]


def parvel_times(count, length, burst=4, line_ms=2000, byte_ms=2):
    """When Parvel's queue sends each of count lines queued at once."""
    cost = (line_ms + byte_ms * length // 100) / 1000.0
    window = burst * line_ms / 1000.0
    credit, out = 0.0, []
    for _ in range(count):
        t = max(0.0, credit + cost - window) if out else 0.0
        t = max(t, out[-1] if out else 0.0)
        credit = max(credit, t) + cost
        out.append(t)
    return out


def run(port, receiver, label, times, length, connect_gap):
    time.sleep(connect_gap)
    global SENDERS
    SENDERS += 1
    sender = Client(port, f"snd{SENDERS}")
    receiver.lines.clear()
    start = time.monotonic()
    sent = {}
    order = sorted(range(len(times)), key=lambda i: times[i])
    k = 0
    while k < len(order):
        now = time.monotonic() - start
        batch = b""
        while k < len(order) and times[order[k]] <= now:
            i = order[k]
            batch += (payload(SENDERS, i, length) + "\r\n").encode()
            sent[i] = start + times[i]
            k += 1
        if batch:
            sender.send_raw(batch.decode())
        sender.poll(0.0)
        receiver.poll(0.002)
    last_sent = time.monotonic()
    got = {}
    while time.monotonic() - last_sent < WAIT_AFTER and len(got) < len(times):
        receiver.poll(0.05)
        sender.poll(0.0)
        for t, l in receiver.lines:
            # Lines of an earlier run may still arrive late; only this run's count.
            m = re.search(rf"PRIVMSG \S+ :!bot(\d\d) send sn{SENDERS:03d} ", l)
            if m and int(m.group(1)) not in got:
                got[int(m.group(1))] = t
    for _ in range(10):
        sender.poll(0.05)
    error = next((l for _, l in sender.lines if l.startswith("ERROR") or " 404 " in l
                  or "flood" in l.lower()), "")
    late = [i for i in got if got[i] - sent[i] > LATE]
    worst = max((got[i] - sent[i] for i in got), default=0.0)
    in_order = [i for i in sorted(got, key=lambda i: got[i])] == sorted(got)
    span = times[-1] - times[0] if times else 0
    row = (f"{label:<28} {length:4d} {len(times):4d} {span:6.1f} {len(got):5d} {len(late):5d} "
           f"{worst:7.2f} {'yes' if in_order else 'no':>5} "
           f"{'closed' if sender.closed else 'open':>6}  {error[:70]}")
    print(row, flush=True)
    sender.send_raw("QUIT :done\r\n")
    sender.close()


def measure(name):
    folder = tempfile.mkdtemp(prefix="rates-")
    port = free_port()
    proc = subprocess.Popen(SERVERS[name](folder, port), stdout=subprocess.DEVNULL,
                            stderr=subprocess.STDOUT)
    try:
        for _ in range(100):
            try:
                socket.create_connection(("127.0.0.1", port), timeout=1).close()
                break
            except OSError:
                time.sleep(0.1)
        # ircd-hybrid throttles connections from one address (one per 2 s by default).
        gap = 2.5 if name == "hybrid" else 0.2
        time.sleep(gap)
        receiver = Client(port, "counter")
        print(f"\n{name}", flush=True)
        print(f"{'schedule':<28} {'len':>4} {'sent':>4} {'span s':>6} {'got':>5} {'late':>5} "
              f"{'worst s':>7} {'order':>5} {'sender':>6}  what the sender was told")
        for n in (5, 10, 20, 50):
            run(port, receiver, f"burst of {n}", [0.0] * n, 60, gap)
        for every in (1.0, 0.5, 0.25):
            run(port, receiver, f"one every {every} s", [i * every for i in range(20)], 60, gap)
        for length in (60, 410):
            run(port, receiver, "Parvel queue", parvel_times(20, length), length, gap)
        receiver.close()
    finally:
        proc.terminate()
        try:
            proc.wait(5)
        except subprocess.TimeoutExpired:
            proc.kill()
        shutil.rmtree(folder, ignore_errors=True)


def main():
    names = sys.argv[1:] or list(SERVERS)
    for name in names:
        exe = EXE[name]
        if name == "hybrid":
            exe = os.environ.get("HYBRID_ROOT", "") + "/usr/sbin/" + exe
        if shutil.which(exe) is None and not os.path.exists("/usr/sbin/" + exe):
            print(f"{name}: not installed")
            continue
        measure(name)


if __name__ == "__main__":
    main()
