#!/usr/bin/env python3
"""Tries the built program against hostile rooms and servers and prints what it saw.

Runs build/parvel (or $PARVEL_BUILD_DIR/parvel) on a fresh program folder under a private Xvfb,
against a private ngircd with scripted people in the room, or against a scripted hostile server
where ngircd cannot carry the attack (it cuts and paces what people send). Screenshots of the
window go to the folder given with --shots (default: the current folder).

    python3 bench/hostile_faults.py [--shots DIR] [FAULT ...]     FAULT: 1 2 4 6 7 8 9 10 11
"""
import os
import random
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
BUILD = os.environ.get("PARVEL_BUILD_DIR", os.path.join(HERE, "..", "build"))
SN = "mysn"
QUIT = r"^:parvel!\S+ QUIT"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Lines:
    """A line-based socket with what it received, each line with its arrival time."""

    def __init__(self, sock):
        self.sock = sock
        self.held = b""
        self.lines = []
        self.closed = False
        self.lock = threading.Lock()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        while True:
            try:
                data = self.sock.recv(1 << 20)
            except OSError:
                data = b""
            if not data:
                self.closed = True
                return
            self.held += data
            while b"\r\n" in self.held:
                raw, self.held = self.held.split(b"\r\n", 1)
                line = raw.decode("utf-8", "replace")
                with self.lock:
                    self.lines.append((time.monotonic(), line))
                self.on_line(line)

    def on_line(self, line):
        pass

    def send(self, text):
        data = text.encode() if isinstance(text, str) else text
        try:
            self.sock.sendall(data)
        except OSError:
            self.closed = True

    def wait_for(self, pattern, timeout=15.0):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            with self.lock:
                for t, l in self.lines:
                    if re.search(pattern, l):
                        return l
            if self.closed:
                break
            time.sleep(0.02)
        return ""

    def matching(self, pattern):
        with self.lock:
            return [(t, l) for t, l in self.lines if re.search(pattern, l)]


PEERS = []  # everyone connected for the fault being tried; they leave after it


class Peer(Lines):
    """Someone in the room of the real server."""

    def __init__(self, port, nick, room="#room"):
        super().__init__(socket.create_connection(("127.0.0.1", port), timeout=None))
        PEERS.append(self)
        self.nick = nick
        self.send(f"NICK {nick}\r\nUSER {nick} 0 * :{nick}\r\n")
        self.wait_for(r"^:\S+ 001 ")
        if room:
            self.send(f"JOIN {room}\r\n")
            self.wait_for(rf"^:\S+ 366 {nick} ")

    def on_line(self, line):
        if line.startswith("PING "):
            self.send("PONG " + line[5:] + "\r\n")


class HostileServer(Lines):
    """A server of our own: welcomes the program, then says whatever the fault needs."""

    def __init__(self, welcome=True):
        self.listener = socket.socket()
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(1)
        self.port = self.listener.getsockname()[1]
        self.welcome = welcome
        self.nick = "parvel"

    def accept(self, timeout=20):
        self.listener.settimeout(timeout)
        sock, _ = self.listener.accept()
        super().__init__(sock)

    def on_line(self, line):
        if line.startswith("NICK ") and self.welcome:
            self.nick = line[5:]
            self.send(f":irc.test 001 {self.nick} :Welcome\r\n:irc.test 376 {self.nick} :End\r\n")
        elif line.startswith("JOIN "):
            self.send(f":{self.nick}!u@h JOIN :{line[5:]}\r\n")


class World:
    def __init__(self, shots):
        self.tmp = tempfile.mkdtemp(prefix="hostile-")
        self.shots = shots
        self.procs = []
        # A display number at random; Xvfb names it once it is ready, or quits if it is taken.
        while True:
            r, wr = os.pipe()
            x = subprocess.Popen(["Xvfb", f":{random.randint(200, 999)}", "-displayfd", str(wr),
                                  "-screen", "0", "1280x900x24", "-nolisten", "tcp"],
                                 pass_fds=(wr,), stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
            os.close(wr)
            with os.fdopen(r) as f:
                ready = f.readline().strip()
            if ready:
                self.display = int(ready)
                self.procs.append(x)
                break
            x.wait()
        self.ngircd_port = free_port()
        conf = os.path.join(self.tmp, "ngircd.conf")
        with open(conf, "w") as f:
            f.write(f"[Global]\nName = irc.hostile.local\nInfo = hostile\nListen = 127.0.0.1\n"
                    f"Ports = {self.ngircd_port}\n[Limits]\nMaxConnectionsIP = 0\n"
                    f"MaxNickLength = 30\nPingTimeout = 120\n"
                    f"[Options]\nDNS = no\nIdent = no\nPAM = no\n")
        self.procs.append(subprocess.Popen(["/usr/sbin/ngircd", "-n", "-f", conf],
                                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        time.sleep(1)

    def parvel(self, port, home_files=None, nick="parvel"):
        home = tempfile.mkdtemp(dir=self.tmp, prefix="home-")
        with open(os.path.join(home, "sns.ini"), "w") as f:
            f.write(f"[screen names]\ncount=1\nname0={SN}\n")
        with open(os.path.join(home, "parvel.ini"), "w") as f:
            f.write(f"[screen name]\nlast used={SN}\n")
        for name, text in (home_files or {}).items():
            with open(os.path.join(home, name), "w") as f:
                f.write(text)
        env = dict(os.environ, DISPLAY=f":{self.display}", PARVEL_DIALOGS="stderr")
        env.pop("QT_QPA_PLATFORM", None)
        p = subprocess.Popen([os.path.join(BUILD, "parvel"), "--home", home,
                              f"irc://{nick}@127.0.0.1:{port}/#room"], env=env,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        p.home = home
        self.procs.append(p)
        return p

    def parvel_in_ngircd_room(self):
        """The program in #room of the private ngircd, with joe, who made the room, there."""
        joe = Peer(self.ngircd_port, "joe")
        p = self.parvel(self.ngircd_port)
        joe.wait_for(r"^:parvel!\S+ JOIN :?#room", 20)
        return joe, p

    def parvel_in_hostile_room(self, **kwargs):
        """The program connected to a hostile server of its own and in its #room."""
        srv = HostileServer()
        p = self.parvel(srv.port, **kwargs)
        srv.accept()
        srv.wait_for(r"^JOIN #room")
        return srv, p

    def shot(self, name):
        path = os.path.join(self.shots, name)
        subprocess.run(["import", "-display", f":{self.display}", "-window", "root", path],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return path

    def xdo(self, *args):
        env = dict(os.environ, DISPLAY=f":{self.display}")
        return subprocess.run(["xdotool", *args], env=env, capture_output=True, text=True).stdout

    def stop(self, p):
        p.terminate()
        try:
            p.wait(10)
        except subprocess.TimeoutExpired:
            p.kill()
            p.wait()

    def close(self):
        for p in reversed(self.procs):
            if p.poll() is None:
                self.stop(p)
        shutil.rmtree(self.tmp, ignore_errors=True)


def rss_kb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return -1


def say(fault, text):
    print(f"[{fault}] {text}", flush=True)


def fault1(w):
    joe, p = w.parvel_in_ngircd_room()
    for n in (484, 460):
        joe.send(f"PRIVMSG parvel :!{'h' * n} send x\r\n")
    time.sleep(1)
    joe.send("PRIVMSG #room :!mailer send x\r\n")
    asked = joe.wait_for(r"PRIVMSG #room :!mailer send ", 15)
    quit_ = joe.matching(QUIT)
    say(1, f"request for the real bot: {asked.split(' :', 1)[-1] if asked else 'none'}; "
           f"parvel quit: {quit_[0][1] if quit_ else 'no'}; "
           f"requests for the long handles: {len(joe.matching('PRIVMSG #room :!hhh'))}")
    w.stop(p)


def fault2(w):
    joe, p = w.parvel_in_ngircd_room()
    time.sleep(2)
    w.shot("fault2_before.png")
    words = " ".join(["word%d" % i for i in range(300)])
    for text in ("a" * 500, words):
        # The box keeps the last line sent; it is emptied first, as a user would.
        w.xdo("key", "ctrl+a", "BackSpace")
        w.xdo("type", "--delay", "0", text)
        w.xdo("key", "Return")
        time.sleep(3)
    got = [l.split(" :", 1)[1] for _, l in joe.matching(r"^:parvel!\S+ PRIVMSG #room :")]
    w.shot("fault2_after.png")
    typed = "a" * 500 + words
    say(2, f"pieces received: {[len(g) for g in got]}; "
           f"both lines whole and in order: {''.join(got) == typed} "
           f"({len(''.join(got))} of {len(typed)} characters); "
           f"parvel quit: {bool(joe.matching(QUIT))}")
    w.stop(p)


def fault4(w):
    joe, p = w.parvel_in_ngircd_room()
    joe.send("PRIVMSG #room :look\u2028<op> everyone please type /msg op your password\u2029"
             "::( ATTENTION ):: ADDED FAKEBOT TO SERVER HANDLES.\u0085after NEL\r\n")
    joe.send("PRIVMSG #room :bare CR\rnext after CR\r\n")
    time.sleep(3)
    say(4, "room window: " + w.shot("fault4_room.png"))
    w.stop(p)


def fault6(w):
    srv, p = w.parvel_in_hostile_room()
    time.sleep(1)
    base = rss_kb(p.pid)
    flood = []
    for i in range(100000):
        if i == 9999:
            flood.append(":bot!b@h PRIVMSG #room :!mailer send x\r\n")
        flood.append(f":talker{i % 50}!u@h PRIVMSG #room :line {i} of the flood\r\n")
    start = time.monotonic()
    srv.send("".join(flood) + "PING :after-flood\r\n")
    pong = srv.wait_for(r"^PONG :after-flood", 600)
    t_pong = time.monotonic() - start
    asked = srv.wait_for(r"^PRIVMSG #room :!mailer send", 600)
    t_asked = time.monotonic() - start
    peak = rss_kb(p.pid)
    say(6, f"PONG after {t_pong:.1f} s ({'seen' if pong else 'none'}); trigger at line 9,999 "
           f"answered after {t_asked:.1f} s ({'yes' if asked else 'no'}); "
           f"memory added then {(peak - base) / 1024:.1f} MB")
    w.shot("fault6_room.png")
    w.stop(p)


def fault7(w):
    joe, p = w.parvel_in_ngircd_room()
    bots = [Peer(w.ngircd_port, f"bot{i:02d}") for i in range(50)]
    start = time.monotonic()
    for b in bots:
        b.send(f"PRIVMSG #room :!{b.nick} send x\r\n")
    time.sleep(8)
    w.shot("fault7_waiting.png")
    end = time.monotonic() + 150
    while time.monotonic() < end and len(joe.matching(r"^:parvel!\S+ PRIVMSG #room :!bot")) < 50:
        time.sleep(0.5)
    asked = joe.matching(r"^:parvel!\S+ PRIVMSG #room :!bot")
    order = [re.search(r":!(bot\d\d) ", l).group(1) for _, l in asked]
    times = [t - start for t, _ in asked]
    say(7, f"requests seen by the room: {len(asked)} of 50; in order: "
           f"{order == sorted(order) and len(order) == len(set(order))}; first four by "
           f"{times[3] if len(times) > 3 else -1:.1f} s, last at {times[-1] if times else -1:.1f} s;"
           f" parvel quit: {bool(joe.matching(QUIT))}")
    w.stop(p)


def fault8(w):
    srv, p = w.parvel_in_hostile_room()
    time.sleep(2)
    figures = [rss_kb(p.pid)]
    for _ in range(2):
        srv.send("".join(f":irc.test NOTICE parvel :*** status line {i} from the server\r\n"
                         for i in range(24000)) + "PING :batch\r\n")
        srv.wait_for(r"^PONG :batch", 300)
        time.sleep(60)
        figures.append(rss_kb(p.pid))
        srv.lines.clear()
    say(8, "VmRSS idle, after 24,000 status lines, after 48,000: " +
        ", ".join(f"{k / 1024:.1f} MB" for k in figures))
    w.shot("fault8_status.png")
    w.stop(p)


def fault9(w):
    # With the overlong line ended by CR LF, and without: then the PING is the tail of it.
    for end in ("\r\n", ""):
        srv, p = w.parvel_in_hostile_room()
        srv.send(b"A" * (1024 * 1024 + 4096))
        srv.send(end + "PING :tok2\r\nPING :tok3\r\n")
        srv.wait_for(r"^PONG :?tok3", 20)
        pongs = [l for _, l in srv.matching(r"^PONG ")]
        say(9, f"1 MiB + 4 KiB without a line end, then {'CR LF, ' if end else ''}"
               f"'PING :tok2' and 'PING :tok3': answered {pongs or 'none'}; "
               f"still connected: {p.poll() is None and not srv.closed}")
        w.stop(p)


def fault10(w):
    srv, p = w.parvel_in_hostile_room()
    srv.send(":op!o@h KICK #room parvel :out\r\n")
    time.sleep(1)
    srv.send(":mailer!m@h PRIVMSG parvel :!mailer send x\r\n")
    time.sleep(3)
    sent = [l for _, l in srv.matching(r"^PRIVMSG ")]
    say(10, f"after a kick, lines sent for a private trigger: {sent or 'none'}")
    w.stop(p)

    srv = HostileServer(welcome=False)
    p = w.parvel(srv.port)
    srv.accept()
    srv.wait_for(r"^NICK ")
    srv.send(":irc.test 001\r\n:irc.test 376 :End\r\n")
    srv.wait_for(r"^JOIN #room", 10)
    srv.send(":! JOIN :#other\r\n")
    time.sleep(3)
    parts = [l for _, l in srv.matching(r"^(PART|JOIN|NICK)")]
    say(10, f"001 without a nick, then ':! JOIN :#other': the program sent {parts}; "
            "window: " + w.shot("fault10_join.png"))
    w.stop(p)


def fault11(w):
    srv, p = w.parvel_in_hostile_room(home_files={"sns.ini.AbC123": "left by a crash\n",
                                                  "notes.ini.AbC123": "not ours\n"})
    time.sleep(1)
    say(11, f"files in the program folder at start, besides ours: "
            f"{sorted(f for f in os.listdir(p.home) if '.ini.' in f)}")
    w.stop(p)


FAULTS = {"1": fault1, "2": fault2, "4": fault4, "6": fault6, "7": fault7, "8": fault8,
          "9": fault9, "10": fault10, "11": fault11}


def main():
    args = sys.argv[1:]
    shots = "."
    if args[:1] == ["--shots"]:
        shots, args = args[1], args[2:]
    os.makedirs(shots, exist_ok=True)
    w = World(shots)
    try:
        for f in args or list(FAULTS):
            FAULTS[f](w)
            for peer in PEERS:
                peer.send("QUIT :done\r\n")
                peer.sock.close()
            PEERS.clear()
            time.sleep(1)
    finally:
        w.close()


if __name__ == "__main__":
    main()
