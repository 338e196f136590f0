#!/usr/bin/env python3
"""Start-up beside HexChat: time to the first mapped window and the idle memory.

    python3 bench/startup_peers.py [--rounds N] [--idle SECONDS] [--parvel PATH]

Starts a private Xvfb (no window manager), then in each round starts Parvel and HexChat one
after the other on it (which one goes first alternates), each on a program folder prepared
once and kept between rounds, as a user's is. For each start it takes the time from just
before the process is started to the X server's MapNotify of its first top-level window
(override-redirect windows such as tooltips do not count), then lets the program sit idle
and reads its VmRSS, and ends it with SIGTERM. One start of each is made first and not
counted (it writes the folders and warms the file cache). Prints each program's median and
spread, Parvel's medians as ratios of HexChat's, and the median of the rounds' own ratios
(the two starts of a round run back to back, so a busy machine weighs on both alike).

Run as root, both programs run as the user nobody: HexChat greets root with a warning box
before its window, which would be timed instead.
"""

import argparse
import ctypes
import ctypes.util
import os
import random
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

MAP_NOTIFY = 19
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19


class MapEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("event", ctypes.c_ulong), ("window", ctypes.c_ulong),
                ("override_redirect", ctypes.c_int)]


class XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xmap", MapEvent), ("pad", ctypes.c_long * 24)]


class MapWatch:
    """Tells when a top-level window is mapped on the display."""

    def __init__(self, display):
        self.x = ctypes.CDLL(ctypes.util.find_library("X11"))
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        for name in ("XDefaultRootWindow", "XConnectionNumber", "XPending", "XFlush"):
            getattr(self.x, name).argtypes = [ctypes.c_void_p]
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        self.x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
        self.dpy = self.x.XOpenDisplay(display.encode())
        if not self.dpy:
            sys.exit(f"cannot open the display {display}")
        self.x.XSelectInput(self.dpy, self.x.XDefaultRootWindow(self.dpy),
                            SUBSTRUCTURE_NOTIFY_MASK)
        self.x.XFlush(self.dpy)
        self.fd = self.x.XConnectionNumber(self.dpy)

    def drain(self):
        ev = XEvent()
        while self.x.XPending(self.dpy):
            self.x.XNextEvent(self.dpy, ctypes.byref(ev))

    def wait_map(self, deadline):
        """The monotonic time of the next top-level map, or None at the deadline."""
        ev = XEvent()
        while True:
            while self.x.XPending(self.dpy):
                self.x.XNextEvent(self.dpy, ctypes.byref(ev))
                if ev.type == MAP_NOTIFY and not ev.xmap.override_redirect:
                    return time.monotonic()
            left = deadline - time.monotonic()
            if left <= 0:
                return None
            select.select([self.fd], [], [], left)


def start_xvfb():
    for _ in range(20):
        number = random.randint(100, 499)
        if os.path.exists(f"/tmp/.X11-unix/X{number}") or os.path.exists(f"/tmp/.X{number}-lock"):
            continue
        proc = subprocess.Popen(["Xvfb", f":{number}", "-screen", "0", "1280x1024x24",
                                 "-nolisten", "tcp"], stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        for _ in range(100):
            if os.path.exists(f"/tmp/.X11-unix/X{number}"):
                return proc, f":{number}"
            if proc.poll() is not None:
                break
            time.sleep(0.05)
        proc.kill()
        proc.wait()
    sys.exit("no free display for Xvfb")


def rss_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return float("nan")


def prepare_parvel(home):
    os.makedirs(home)
    # A folder that has seen its first start: no reset message, no update check.
    with open(os.path.join(home, "parvel.ini"), "w", newline="") as f:
        f.write("[version_update]\r\nv0.5.95=1\r\n[nicks]\r\npreferred=bench_user\r\n"
                "alternate=bench_user2\r\n[misc options]\r\nCheck for program updates every=0\r\n")


def prepare_hexchat(home):
    cfg = os.path.join(home, "hexchat")
    os.makedirs(cfg)
    # The main window at once, as a user who turned the network list off sees it.
    with open(os.path.join(cfg, "hexchat.conf"), "w") as f:
        f.write("version = 2.16.1\ngui_slist_skip = 1\nirc_nick1 = bench_user\n"
                "gui_join_dialog = 0\n")
    return cfg


NOBODY = 65534


def as_nobody():
    os.setgroups([])
    os.setgid(NOBODY)
    os.setuid(NOBODY)


def one_start(watch, argv, env, idle):
    watch.drain()
    drop = as_nobody if os.geteuid() == 0 else None
    t0 = time.monotonic()
    proc = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            preexec_fn=drop)
    t1 = watch.wait_map(t0 + 30)
    if t1 is None:
        proc.kill()
        proc.wait()
        sys.exit(f"{argv[0]}: no window within 30 s")
    time.sleep(idle)
    rss = rss_mb(proc.pid)
    proc.send_signal(signal.SIGTERM)
    try:
        proc.wait(10)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
    return (t1 - t0) * 1000, rss


def summary(values):
    return statistics.median(values), min(values), max(values)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--rounds", type=int, default=9)
    ap.add_argument("--idle", type=float, default=3.0, help="seconds idle before RSS is read")
    ap.add_argument("--parvel", default=os.path.join(
        os.environ.get("PARVEL_BUILD_DIR", os.path.join(ROOT, "build")), "parvel"))
    args = ap.parse_args()
    if not shutil.which("hexchat"):
        sys.exit("hexchat is not installed (apt-get install hexchat)")

    xvfb, display = start_xvfb()
    work = tempfile.mkdtemp(prefix="startup-peers.")
    try:
        watch = MapWatch(display)
        env = {k: v for k, v in os.environ.items()
               if k not in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "DBUS_SESSION_BUS_ADDRESS")}
        env["DISPLAY"] = display
        env["QT_QPA_PLATFORM"] = "xcb"
        env["HOME"] = os.path.join(work, "home")
        env["XDG_CONFIG_HOME"] = os.path.join(work, "home", ".config")
        env["XDG_DATA_HOME"] = os.path.join(work, "home", ".local", "share")
        env["XDG_CACHE_HOME"] = os.path.join(work, "home", ".cache")
        env["XDG_RUNTIME_DIR"] = os.path.join(work, "run")
        os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)
        os.makedirs(env["HOME"])
        parvel_home = os.path.join(work, "parvel")
        prepare_parvel(parvel_home)
        hexchat_cfg = prepare_hexchat(work)
        if os.geteuid() == 0:
            for top, dirs, files in os.walk(work):
                for n in [top] + [os.path.join(top, d) for d in dirs + files]:
                    os.chown(n, NOBODY, NOBODY)
        programs = {
            "Parvel": [args.parvel, "--home", parvel_home],
            "HexChat": ["hexchat", "--cfgdir", hexchat_cfg, "--no-auto"],
        }
        for argv in programs.values():
            one_start(watch, argv, env, 0.5)
        times = {name: [] for name in programs}
        rss = {name: [] for name in programs}
        names = list(programs)
        for r in range(args.rounds):
            for name in names if r % 2 == 0 else reversed(names):
                ms, mb = one_start(watch, programs[name], env, args.idle)
                times[name].append(ms)
                rss[name].append(mb)
        print(f"{args.rounds} rounds, idle {args.idle:g} s before the RSS is read")
        print(f"{'program':<10}{'first window ms (median, min-max)':>36}{'idle RSS MB':>26}")
        for name in names:
            t, m = summary(times[name]), summary(rss[name])
            print(f"{name:<10}{t[0]:>14.1f} ({t[1]:.1f}-{t[2]:.1f}){'':>6}"
                  f"{m[0]:>10.1f} ({m[1]:.1f}-{m[2]:.1f})")
        tr = statistics.median(times["Parvel"]) / statistics.median(times["HexChat"])
        mr = statistics.median(rss["Parvel"]) / statistics.median(rss["HexChat"])
        per_round = [a / b for a, b in zip(times["Parvel"], times["HexChat"])]
        print(f"Parvel / HexChat: first window {tr:.2f}x by the medians, "
              f"{statistics.median(per_round):.2f}x by the median of the rounds' ratios "
              f"({min(per_round):.2f}-{max(per_round):.2f}); idle RSS {mr:.2f}x")
    finally:
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
