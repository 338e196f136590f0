#!/usr/bin/env python3
"""A demo file server (bot) for trying Parvel on a local IRC server.

It joins a room, announces its trigger every so often in coloured lines, and answers the
chat commands a real one answers (access code, verify, list, status, thanks, and requests
for one item or a range, one notice per item). It only talks: nothing is mailed.

Usage: demo_bot.py HOST PORT ROOM HANDLE LISTFILE [ANNOUNCE_SECONDS]
With PARVEL_DEMO_LOG set to a file, the bot appends a line there for everyone in the room or
joining it and for every command it is given (for tests that watch the demo from outside).
"""
import hashlib
import os
import re
import socket
import sys
import time

C = "\x03"
B = "\x02"
# Styles the chat scan has to cope with: colours around the trigger, bold, "trigger" or "type".
ANNOUNCEMENTS = [
    C + "4,1" + B + "[" + C + "9Mail Server" + C + "4]" + B + C + "12 Type " + C + "4!{h}" +
    C + "12 send <your screen name> accesscode" + C + " for your code.",
    C + "7Trigger: " + C + "11!{h}" + C + "7 send <sn> accesscode" + C + "14 (list: !{h} send <sn> list)",
    B + "type !{h} send <your screen name> accesscode" + B + " " + C + "3- {n} mails on offer",
]


def access_code(handle, sn):
    digest = hashlib.sha256((handle.lower() + ":" + sn.lower()).encode()).hexdigest()
    return str(int(digest[:8], 16) % 900000 + 100000)


def load_titles(path):
    titles = {}
    with open(path, encoding="latin-1") as f:
        for line in f:
            m = re.match(r"(\d+)\.?\s+(.*)", line.rstrip("\r\n"))
            if m:
                titles[int(m.group(1))] = m.group(2)
    return titles


def log(text):
    path = os.environ.get("PARVEL_DEMO_LOG")
    if path:
        with open(path, "a", encoding="utf-8") as f:
            f.write(text + "\n")


class Bot:
    def __init__(self, host, port, room, handle, titles, every, listfile):
        self.room, self.handle, self.titles, self.every = room, handle, titles, every
        self.listfile = os.path.basename(listfile)
        self.sock = socket.create_connection((host, port))
        self.buf = b""
        self.joined = False
        self.next_announce = 0.0
        self.verified = set()
        self.announced = 0
        self.send(f"NICK {handle}\r\nUSER {handle.lower()} 0 * :Parvel demo server {handle}")

    def send(self, text):
        self.sock.sendall((text + "\r\n").encode("utf-8"))

    def notice(self, nick, text):
        self.send(f"NOTICE {nick} :{text}")

    def announce(self):
        n = len(self.titles)
        line = ANNOUNCEMENTS[self.announced % len(ANNOUNCEMENTS)]
        self.announced += 1
        self.send(f"PRIVMSG {self.room} :" + line.format(h=self.handle, n=n))

    def on_command(self, nick, words):
        # words: what followed "!handle"
        if len(words) < 2 or words[0].lower() not in ("send", "verify"):
            return
        verb, sn, rest = words[0].lower(), words[1], words[2:]
        if verb == "verify":
            if rest and rest[0] == access_code(self.handle, sn):
                self.verified.add(sn.lower())
                self.notice(nick, f"{sn} is verified. Request away (up to 25 mails at a time).")
            else:
                self.notice(nick, f"That is not the access code for {sn}. "
                                  f"Type !{self.handle} send {sn} accesscode to get it.")
            return
        what = " ".join(rest).lower()
        if what == "accesscode":
            self.notice(nick, f"Your access code for {sn} is {access_code(self.handle, sn)}. "
                              f"Verify it with: !{self.handle} verify {sn} {access_code(self.handle, sn)}")
        elif what == "list":
            self.notice(nick, f"Mailing my list ({len(self.titles)} mails) to {sn}@aol.com. "
                              f"(Demo: load {self.listfile} from the program folder with Load Server List, From File.)")
        elif what == "status":
            state = "verified" if sn.lower() in self.verified else "not verified"
            self.notice(nick, f"Status for {sn}: {state}, queue 0, server up {len(self.titles)} mails.")
        elif what == "thanks":
            self.notice(nick, f"You're welcome, {sn}!")
        else:
            self.on_request(nick, sn, what)

    def on_request(self, nick, sn, what):
        m = re.fullmatch(r"(\d+)(?:\s*-\s*(\d+))?", what)
        if not m:
            self.notice(nick, f"Unknown request '{what}'. Try: !{self.handle} send {sn} 12 or 10-15")
            return
        first = int(m.group(1))
        last = int(m.group(2) or first)
        if last < first or last - first >= 25:
            self.notice(nick, "A range goes low to high and holds at most 25 mails.")
            return
        for n in range(first, last + 1):
            title = self.titles.get(n)
            if title is None:
                self.notice(nick, f"Mail #{n} is not on my list.")
            else:
                self.notice(nick, f"Mailing #{n} '{title}' to {sn}@aol.com")

    def on_line(self, text):
        if text.startswith("PING"):
            self.send("PONG" + text[4:])
            return
        parts = text.split(" ", 3)
        if len(parts) >= 2 and parts[1] in ("376", "422"):
            self.send(f"JOIN {self.room}")
        elif len(parts) == 4 and parts[1] == "353":
            # The names of those already in the room when the bot comes in.
            for nick in parts[3].split(":", 1)[-1].split():
                if nick.lstrip("@+") != self.handle:
                    log(f"{self.handle}: {nick.lstrip('@+')} is in {self.room}")
        elif len(parts) >= 3 and parts[1] == "JOIN":
            nick = parts[0][1:].split("!")[0]
            if nick == self.handle:
                self.joined = True
                self.next_announce = time.time() + 1
            else:
                log(f"{self.handle}: {nick} joined {parts[2].lstrip(':')}")
        elif len(parts) == 4 and parts[1] == "PRIVMSG":
            nick = parts[0][1:].split("!")[0]
            body = parts[3][1:] if parts[3].startswith(":") else parts[3]
            words = body.split()
            if words and words[0].lower() == "!" + self.handle.lower():
                log(f"{self.handle}: {nick} asked: {' '.join(words[1:])}")
                self.on_command(nick, words[1:])
        elif len(parts) >= 2 and parts[1] == "433":
            self.handle += "_"
            self.send(f"NICK {self.handle}")

    def run(self):
        self.sock.settimeout(0.5)
        while True:
            try:
                data = self.sock.recv(4096)
                if not data:
                    return
                self.buf += data
            except socket.timeout:
                pass
            while b"\n" in self.buf:
                line, self.buf = self.buf.split(b"\n", 1)
                self.on_line(line.rstrip(b"\r").decode("utf-8", "replace"))
            if self.joined and time.time() >= self.next_announce:
                self.announce()
                self.next_announce = time.time() + self.every


def main():
    host, port, room, handle, listfile = sys.argv[1:6]
    every = float(sys.argv[6]) if len(sys.argv) > 6 else 45
    try:
        Bot(host, int(port), room, handle, load_titles(listfile), every, listfile).run()
    except (OSError, KeyboardInterrupt):
        pass


if __name__ == "__main__":
    main()
