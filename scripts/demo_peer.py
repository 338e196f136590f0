#!/usr/bin/env python3
"""A scripted person in the room for trying Parvel by hand: joins a channel on a local server
and says a few coloured lines, answering PING meanwhile."""
import socket
import sys
import time

host, port, channel = sys.argv[1], int(sys.argv[2]), sys.argv[3]
lines = [
    "\x034,1red on black\x03 and \x0312blue\x03 then \x039green",
    "\x02bold is dropped\x02, \x1funderline too\x1f",
    "type !mailer send <your screen name> accesscode",
    "<b>this is not markup</b>",
]
s = socket.create_connection((host, port))
s.sendall(b"NICK peer\r\nUSER peer 0 * :Demo peer\r\n")
buf = b""
joined = False
deadline = time.time() + float(sys.argv[4]) if len(sys.argv) > 4 else time.time() + 60
s.settimeout(0.5)
while time.time() < deadline:
    try:
        data = s.recv(4096)
        if not data:
            break
        buf += data
    except socket.timeout:
        pass
    while b"\r\n" in buf:
        line, buf = buf.split(b"\r\n", 1)
        text = line.decode("utf-8", "replace")
        if text.startswith("PING"):
            s.sendall(("PONG" + text[4:] + "\r\n").encode())
        if " 376 " in text or " 422 " in text:
            s.sendall(f"JOIN {channel}\r\n".encode())
        others = (" JOIN " in text and not text.startswith(":peer!")) or (
            " 353 " in text and len(text.split(":")[-1].split()) > 1)
        if others and not joined:
            joined = True
            time.sleep(0.5)
            for l in lines:
                s.sendall(f"PRIVMSG {channel} :{l}\r\n".encode())
                time.sleep(0.2)
