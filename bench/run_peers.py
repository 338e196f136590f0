#!/usr/bin/env python3
"""Parvel beside general IRC clients on the same loopback feeds.

Each client in turn connects to a loopback server of this script, is put into #room by the
server, and once it has answered a first PING and sat idle, gets one feed written at once,
then a PING:

- chat:    100,000 PRIVMSG lines from 50 people;
- joins:   a NAMES reply of 20,000 people, then 20,000 JOINs of others;
- colours: one PRIVMSG of 20,000 colour changes (about 60 KB).

For each run it reports, from the feed's first byte:
- PONG ms:    when the client answered the PING (everything before it read and parsed);
- settled ms: the end of the last 100 ms (--window) in which the client used more than a
              fifth of a CPU, once it stayed below that for a second (timers of an idle
              client stay far below). Work of less than a fifth of the window ends inside
              the first window, so a short feed reads about five times its CPU time, or the
              end of its work plus up to 80 ms; --window 20 tells such feeds apart;
- CPU s:      user + system time the client spent from the feed to settling;
- peak MB:    the client's highest resident memory (VmHWM) over its whole life;
- added MB:   the highest VmRSS sampled during the run less VmRSS just before the feed.

Rounds are interleaved (every client once per round, per feed), and the table gives the
median of each measure with its spread (min-max) and, per peer, Parvel's value over the
peer's as the median of the per-round ratios with their spread.

Clients: parvel (this tree's build/parvel, or --parvel; --baseline adds a second Parvel,
e.g. one built from main, as "parvel-base"), irssi (in tmux), weechat (weechat-headless)
and hexchat; Parvel and HexChat run on a private Xvfb. A client that is missing is skipped.

    python3 bench/run_peers.py [--rounds 3] [--feeds chat,joins,colours]
                               [--clients parvel,irssi,weechat,hexchat] [--timeout 120]
                               [--parvel PATH] [--baseline PATH] [--window 100]
"""

import argparse
import os
import random
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
NICK = "peer"
SETTLE_S = 1.0
BUSY = 0.2  # share of one CPU above which a client counts as still working


def chat_feed():
    return b"".join(b":talker%d!u@h PRIVMSG #room :line %d of the flood, nothing in it to see\r\n"
                    % (i % 50, i) for i in range(100000))


def joins_feed():
    names = [b"n%d_%d" % ((i * 7919) % 100003, i) for i in range(20000)]
    out = []
    line = []
    for name in names:
        line.append(name)
        if sum(len(n) + 1 for n in line) > 400:
            out.append(b":irc.test 353 " + NICK.encode() + b" = #room :" + b" ".join(line) + b"\r\n")
            line = []
    if line:
        out.append(b":irc.test 353 " + NICK.encode() + b" = #room :" + b" ".join(line) + b"\r\n")
    out.append(b":irc.test 366 " + NICK.encode() + b" #room :End of /NAMES list.\r\n")
    out += [b":j%d_%d!u@h JOIN :#room\r\n" % ((i * 7919) % 100003, i) for i in range(20000)]
    return b"".join(out)


def colours_feed():
    body = b"".join(b"\x03%d%c" % (i % 8 + 2, ord("a") + i % 26) for i in range(20000))
    return b":painter!u@h PRIVMSG #room :" + body + b" end\r\n"


FEEDS = {"chat": chat_feed, "joins": joins_feed, "colours": colours_feed}


def proc_cpu(pid):
    """Seconds on a CPU of every thread of pid (from schedstat: nanoseconds, not ticks)."""
    total = 0
    try:
        tasks = os.listdir("/proc/%d/task" % pid)
    except OSError:
        return None
    for task in tasks:
        try:
            with open("/proc/%d/task/%s/schedstat" % (pid, task)) as f:
                total += int(f.read().split()[0])
        except (OSError, IndexError, ValueError):
            pass
    return total / 1e9


def proc_status(pid, key):
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith(key + ":"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


class Server:
    """One client at a time: welcomes it, puts it into #room, answers what clients ask after
    a join, and tells when the client answered a PING."""

    def __init__(self):
        self.listener = socket.socket()
        self.listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(1)
        self.port = self.listener.getsockname()[1]
        self.conn = None
        self.pongs = {}
        self.lock = threading.Lock()
        threading.Thread(target=self.serve, daemon=True).start()

    def send(self, data):
        with self.lock:
            self.conn.sendall(data)

    def serve(self):
        self.conn, _ = self.listener.accept()
        self.conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        held = b""
        nick = None
        welcomed = False
        while True:
            try:
                data = self.conn.recv(65536)
            except OSError:
                return
            if not data:
                return
            held += data
            while b"\n" in held:
                line, held = held.split(b"\n", 1)
                line = line.rstrip(b"\r")
                word = line.split(b" ", 1)[0].upper()
                rest = line.split(b" ", 1)[1] if b" " in line else b""
                if word == b"NICK":
                    nick = rest.lstrip(b":").split(b" ")[0]
                elif word == b"USER" and nick and not welcomed:
                    welcomed = True
                    n = nick
                    self.send(b":irc.test 001 " + n + b" :Welcome\r\n"
                              b":irc.test 002 " + n + b" :Your host is irc.test\r\n"
                              b":irc.test 003 " + n + b" :This server was created today\r\n"
                              b":irc.test 004 " + n + b" irc.test 1 io ovb\r\n"
                              b":irc.test 005 " + n + b" CHANTYPES=# PREFIX=(ov)@+ NETWORK=test"
                              b" :are supported\r\n"
                              b":irc.test 422 " + n + b" :MOTD File is missing\r\n"
                              b":" + n + b"!u@h JOIN :#room\r\n"
                              b":irc.test 353 " + n + b" = #room :" + n + b"\r\n"
                              b":irc.test 366 " + n + b" #room :End of /NAMES list.\r\n")
                elif word == b"PING":
                    self.send(b":irc.test PONG irc.test " + rest + b"\r\n")
                elif word == b"PONG":
                    token = rest.split(b":")[-1].split(b" ")[-1]
                    self.pongs.setdefault(token, time.monotonic())
                elif word == b"MODE" and nick and rest.startswith(b"#room"):
                    self.send(b":irc.test 324 " + nick + b" #room +\r\n")
                elif word == b"WHO" and nick:
                    self.send(b":irc.test 315 " + nick + b" #room :End of /WHO list.\r\n")
                elif word == b"QUIT":
                    return

    def close(self):
        try:
            if self.conn:
                self.conn.close()
            self.listener.close()
        except OSError:
            pass


class Xvfb:
    def __init__(self):
        for _ in range(20):
            self.display = ":%d" % random.randint(100, 499)
            self.proc = subprocess.Popen(["Xvfb", self.display, "-screen", "0", "1280x1024x24",
                                          "-nolisten", "tcp"],
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(0.7)
            if self.proc.poll() is None:
                return
        raise RuntimeError("no free display for Xvfb")

    def stop(self):
        self.proc.terminate()
        self.proc.wait()


class Client:
    """Starts one client against a port; pid() is the process whose CPU and memory count."""

    def __init__(self, name, home, port, display, parvel_path=None):
        self.name = name
        self.proc = None
        self.tmux = None
        env = dict(os.environ, DISPLAY=display)
        url = "irc://%s@127.0.0.1:%d/#room" % (NICK, port)
        out = subprocess.DEVNULL
        if name.startswith("parvel"):
            env["PARVEL_DIALOGS"] = "stderr"
            env.pop("QT_QPA_PLATFORM", None)
            self.proc = subprocess.Popen([parvel_path, "--home", home, url], env=env,
                                         stdout=out, stderr=out)
        elif name == "irssi":
            self.tmux = "peers%d" % port
            subprocess.run(["tmux", "new-session", "-d", "-s", self.tmux, "-x", "160", "-y", "50",
                            "exec irssi --home=%s -c 127.0.0.1 -p %d -n %s" % (home, port, NICK)],
                           check=True)
        elif name == "weechat":
            commands = ("/server add t 127.0.0.1/%d;/set irc.server.t.nicks %s;"
                        "/set irc.server.t.ssl off;/connect t") % (port, NICK)
            self.proc = subprocess.Popen(["weechat-headless", "--dir", home, "-r", commands],
                                         env=env, stdout=out, stderr=out)
        elif name == "hexchat":
            with open(os.path.join(home, "hexchat.conf"), "w") as f:
                f.write("irc_nick1 = %s\nirc_nick2 = %s_\nirc_nick3 = %s__\n"
                        "irc_user_name = %s\ngui_slist_skip = 1\ngui_join_dialog = 0\n"
                        % (NICK, NICK, NICK, NICK))
            command = ["hexchat", "--cfgdir", home, "--no-plugins",
                       "--url=irc://127.0.0.1:%d/" % port]
            if os.geteuid() == 0:
                # HexChat stops at a warning box when run as root; run it as nobody.
                os.chmod(home, 0o777)
                os.chmod(os.path.join(home, "hexchat.conf"), 0o666)
                command = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                           "--reset-env", "env", "DISPLAY=" + display, "HOME=" + home] + command
            self.proc = subprocess.Popen(command, env=env, stdout=out, stderr=out)

    def pid(self):
        if self.proc:
            return self.proc.pid
        for _ in range(50):
            r = subprocess.run(["tmux", "list-panes", "-t", self.tmux, "-F", "#{pane_pid}"],
                               capture_output=True, text=True)
            if r.stdout.strip():
                return int(r.stdout.split()[0])
            time.sleep(0.1)
        return None

    def stop(self):
        if self.proc:
            self.proc.terminate()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        if self.tmux:
            subprocess.run(["tmux", "kill-session", "-t", self.tmux],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def run_one(name, feed, display, timeout, parvel_path, window=0.1):
    server = Server()
    home = tempfile.mkdtemp(prefix="peers-")
    client = Client(name, home, server.port, display, parvel_path)
    try:
        pid = client.pid()
        # In the room and idle: a first PING answered, then quiet for a while.
        deadline = time.monotonic() + 30
        while server.conn is None and time.monotonic() < deadline:
            time.sleep(0.05)
        if server.conn is None:
            return None
        time.sleep(2.0)
        server.send(b"PING :ready\r\n")
        while b"ready" not in server.pongs and time.monotonic() < deadline:
            time.sleep(0.05)
        if b"ready" not in server.pongs:
            return None
        time.sleep(1.5)
        cpu0 = proc_cpu(pid)
        rss0 = proc_status(pid, "VmRSS")
        rss_peak = rss0
        t0 = time.monotonic()
        threading.Thread(target=server.send, args=(feed + b"PING :flood-done\r\n",),
                         daemon=True).start()
        samples = [(t0, cpu0)]  # (time, cpu) of the last window or so
        last_cpu, last_change = cpu0, t0
        while True:
            time.sleep(min(0.01, window / 10))
            now = time.monotonic()
            cpu = proc_cpu(pid)
            rss = proc_status(pid, "VmRSS")
            if cpu is None:
                return None
            rss_peak = max(rss_peak, rss or 0)
            samples.append((now, cpu))
            while len(samples) > 2 and samples[1][0] <= now - window:
                samples.pop(0)
            window_t, window_cpu = samples[0]
            if now > window_t and (cpu - window_cpu) / (now - window_t) > BUSY:
                last_cpu, last_change = cpu, now
            ponged = b"flood-done" in server.pongs
            if ponged and now - last_change >= SETTLE_S:
                break
            if now - t0 > timeout:
                break
        pong = server.pongs.get(b"flood-done")
        return {
            "pong": (pong - t0) * 1000 if pong else None,
            "settled": (last_change - t0) * 1000,
            "cpu": last_cpu - cpu0,
            "peak": (proc_status(pid, "VmHWM") or 0) / 1024,
            "added": (rss_peak - rss0) / 1024,
            "timeout": now - t0 > timeout,
        }
    finally:
        client.stop()
        server.close()
        shutil.rmtree(home, ignore_errors=True)


MEASURES = [("pong", "PONG ms", "%.0f"), ("settled", "settled ms", "%.0f"),
            ("cpu", "CPU s", "%.2f"), ("peak", "peak MB", "%.1f"), ("added", "added MB", "%.1f")]


def spread(values, fmt):
    values = [v for v in values if v is not None]
    if not values:
        return "-"
    text = fmt % statistics.median(values)
    if len(values) > 1:
        text += " (" + fmt % min(values) + "-" + fmt % max(values) + ")"
    return text


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--rounds", type=int, default=3)
    ap.add_argument("--feeds", default="chat,joins,colours")
    ap.add_argument("--clients", default="parvel,irssi,weechat,hexchat")
    ap.add_argument("--timeout", type=float, default=120)
    ap.add_argument("--parvel", default=os.path.join(ROOT, "build", "parvel"))
    ap.add_argument("--baseline", help="a second Parvel executable, shown as parvel-base")
    ap.add_argument("--window", type=float, default=100,
                    help="ms of the trailing window that tells a client busy (sampled 10 times"
                    " a window, at most every 10 ms)")
    args = ap.parse_args()

    tools = {"irssi": "irssi", "weechat": "weechat-headless", "hexchat": "hexchat"}
    clients = []
    for name in args.clients.split(","):
        if name in tools and not shutil.which(tools[name]):
            print("skipping %s: %s is not installed" % (name, tools[name]))
            continue
        if name == "irssi" and not shutil.which("tmux"):
            print("skipping irssi: tmux is not installed")
            continue
        clients.append(name)
    paths = {"parvel": args.parvel}
    if args.baseline:
        clients.insert(clients.index("parvel") + 1 if "parvel" in clients else 0, "parvel-base")
        paths["parvel-base"] = args.baseline

    xvfb = Xvfb()
    feeds = {name: FEEDS[name]() for name in args.feeds.split(",")}
    results = {(f, c): [] for f in feeds for c in clients}
    try:
        for r in range(args.rounds):
            for f, data in feeds.items():
                order = clients[:]
                random.shuffle(order)
                for c in order:
                    res = run_one(c, data, xvfb.display, args.timeout, paths.get(c),
                                  args.window / 1000)
                    results[(f, c)].append(res)
                    state = "failed" if res is None else (
                        "timed out" if res["timeout"] else
                        "PONG %s ms, settled %.0f ms" % (
                            "-" if res["pong"] is None else "%.0f" % res["pong"],
                            res["settled"]))
                    print("round %d %-8s %-12s %s" % (r + 1, f, c, state), flush=True)
    finally:
        xvfb.stop()

    print()
    for f in feeds:
        print("## %s" % f)
        print("| client | " + " | ".join(m[1] for m in MEASURES) + " |")
        print("|---" * (len(MEASURES) + 1) + "|")
        for c in clients:
            runs = [x for x in results[(f, c)] if x]
            cells = [spread([x[k] for x in runs], fmt) for k, _, fmt in MEASURES]
            if any(x["timeout"] for x in runs):
                cells[1] = ">%.0f s (timed out)" % args.timeout
            print("| %s | %s |" % (c, " | ".join(cells)))
        for base in [c for c in clients if c.startswith("parvel")]:
            for peer in [c for c in clients if c != base]:
                cells = []
                for k, _, _ in MEASURES:
                    ratios = [a[k] / b[k] for a, b in zip(results[(f, base)], results[(f, peer)])
                              if a and b and a[k] is not None and b[k]]
                    cells.append(spread(ratios, "%.2f"))
                print("| %s / %s | %s |" % (base, peer, " | ".join(cells)))
        print()


if __name__ == "__main__":
    sys.exit(main())
