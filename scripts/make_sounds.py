#!/usr/bin/env python3
"""Writes Parvel's built-in cue sounds into resources/sounds/ as short sine-tone WAV files.

Run it again after changing a tone; the output is committed so builds need no Python.
"""
import math
import struct
import sys
import wave
from pathlib import Path

RATE = 22050
VOLUME = 0.35

# name -> list of (frequency in Hz, seconds); 0 Hz is a rest.
SOUNDS = {
    "notify": [(660, 0.09), (0, 0.03), (880, 0.12)],
    "ding": [(1320, 0.25)],
    "tada": [(523, 0.10), (659, 0.10), (784, 0.10), (1047, 0.30)],
    "chimes": [(1047, 0.15), (784, 0.15), (659, 0.15), (523, 0.30)],
}


def tone(freq, seconds):
    n = int(RATE * seconds)
    fade = max(1, int(RATE * 0.01))
    for i in range(n):
        # Short fades at both ends keep the speaker from clicking.
        envelope = min(1.0, i / fade, (n - 1 - i) / fade)
        value = math.sin(2 * math.pi * freq * i / RATE) if freq else 0.0
        yield int(32767 * VOLUME * envelope * value)


def write(path, notes):
    samples = [s for freq, secs in notes for s in tone(freq, secs)]
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(struct.pack("<%dh" % len(samples), *samples))


def main():
    default = Path(__file__).resolve().parent.parent / "resources" / "sounds"
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else default
    out.mkdir(parents=True, exist_ok=True)
    for name, notes in SOUNDS.items():
        write(out / (name + ".wav"), notes)
        print(out / (name + ".wav"))


if __name__ == "__main__":
    main()
