#!/usr/bin/env python3
"""Writes a demo server list: a header, a trigger line and COUNT numbered items whose titles
are put together from a few words of ours. The same COUNT and handle give the same file.

Usage: make_demo_list.py OUT HANDLE [COUNT]
"""
import random
import sys

ADJECTIVES = ["Quiet", "Blue", "Late", "Northern", "Paper", "Small", "Golden", "Open", "Winter",
              "Second", "Lost", "Bright", "Long", "Green", "Hidden", "Salt", "Iron", "Silver"]
NOUNS = ["River", "Garden", "Harbour", "Lantern", "Orchard", "Signal", "Kitchen", "Bridge",
         "Letters", "Meadow", "Station", "Window", "Compass", "Island", "Forest", "Clockwork"]
KINDS = ["Recipes", "Field Notes", "Short Stories", "Poems", "Sketches", "Maps", "Tunes",
         "Puzzles", "Photographs", "Diaries", "Crosswords", "Lectures"]


def main():
    out, handle = sys.argv[1], sys.argv[2]
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 3000
    rnd = random.Random(handle)
    with open(out, "w", encoding="latin-1", newline="") as f:
        f.write(f"{handle}'s demo mail list\r\n")
        f.write(f"!{handle} send <your screen name> <mail number or range>\r\n\r\n")
        for n in range(1, count + 1):
            title = f"{rnd.choice(ADJECTIVES)} {rnd.choice(NOUNS)} - {rnd.choice(KINDS)} " \
                    f"vol. {rnd.randint(1, 12)}"
            f.write(f"{n:04d}. {title}\r\n")


if __name__ == "__main__":
    main()
