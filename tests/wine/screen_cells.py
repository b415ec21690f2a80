#!/usr/bin/env python3
"""Reads a tmux capture with colours (capture-pane -p -e) and prints each row
twice: its text, then its colours, one "FB" pair of hex digits per cell (PC
colour numbers, foreground and background); a blank shows only its
background ("." for the foreground). Blink is left out: a console shows
blinking text steady. Captures of the same screen from different hosts give
the same lines."""
import re
import sys

SGR = re.compile(r"\x1b\[([0-9;]*)m")
# ANSI colour n is PC colour ANSI_TO_PC[n]: red and blue trade places.
ANSI_TO_PC = [0, 4, 2, 6, 1, 5, 3, 7]
DEFAULT_FOREGROUND, DEFAULT_BACKGROUND = 7, 0


def cells(line, state):
    out = []
    position = 0
    while position < len(line):
        match = SGR.match(line, position)
        if match:
            codes = [int(c) if c else 0 for c in match.group(1).split(";")]
            for code in codes:
                if code == 0:
                    state[0], state[1] = DEFAULT_FOREGROUND, DEFAULT_BACKGROUND
                elif 30 <= code <= 37:
                    state[0] = ANSI_TO_PC[code - 30]
                elif 90 <= code <= 97:
                    state[0] = 8 + ANSI_TO_PC[code - 90]
                elif code == 39:
                    state[0] = DEFAULT_FOREGROUND
                elif 40 <= code <= 47:
                    state[1] = ANSI_TO_PC[code - 40]
                elif 100 <= code <= 107:
                    state[1] = 8 + ANSI_TO_PC[code - 100]
                elif code == 49:
                    state[1] = DEFAULT_BACKGROUND
            position = match.end()
            continue
        out.append((line[position], state[0], state[1]))
        position += 1
    return out


def main():
    state = [DEFAULT_FOREGROUND, DEFAULT_BACKGROUND]
    for line in sys.stdin.read().split("\n"):
        row = cells(line, state)
        text = "".join(c for c, _, _ in row).rstrip(" ")
        colours = "".join(("." if c == " " else "%X" % f) + "%X" % b for c, f, b in row)
        # Trailing blanks on black are where a capture ends its line.
        while colours.endswith(".0"):
            colours = colours[:-2]
        print(text)
        print("  " + colours)


if __name__ == "__main__":
    main()
