#!/usr/bin/python3
"""Reads `tmux capture-pane -p -e -N` output into cells (character, fg, bg,
bold) and checks the map that the terminal front-end draws.

  pane_cells.py text FILE ROW                 the text of a row (from 1)
  pane_cells.py ega-mark FILE ROW COL         is there a mark (a braille or
                                              ASCII-shape glyph) within one
                                              cell of (ROW, COL), from 0?
  pane_cells.py backgrounds FILE              cells per background colour
  pane_cells.py bg-at FILE ROW COL            background colour of a cell (from 0)
  pane_cells.py braille FILE                  the number of braille cells
Colours are the PC's numbers (1 blue, 2 green, 4 red, 15 white).
"""
import re
import sys

SGR = re.compile(r"\x1b\[([0-9;]*)m")


def pc_colour(c):
    """The terminal's colour number (1 red, 4 blue) in the PC's order (1 blue, 4 red)."""
    if c >= 16:
        return c
    return (c & 8) | ((c & 1) << 2) | (c & 2) | ((c >> 2) & 1)


def parse(path):
    rows = []
    fg, bg, bold = 7, 0, False
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f.read().split("\n"):
            cells = []
            i = 0
            while i < len(line):
                m = SGR.match(line, i)
                if m:
                    codes = [int(c) if c else 0 for c in m.group(1).split(";")]
                    k = 0
                    while k < len(codes):
                        c = codes[k]
                        if c == 0:
                            fg, bg, bold = 7, 0, False
                        elif c == 1:
                            bold = True
                        elif c == 22:
                            bold = False
                        elif 30 <= c <= 37:
                            fg = c - 30
                        elif 90 <= c <= 97:
                            fg = c - 90 + 8
                        elif c == 39:
                            fg = 7
                        elif 40 <= c <= 47:
                            bg = c - 40
                        elif 100 <= c <= 107:
                            bg = c - 100 + 8
                        elif c == 49:
                            bg = 0
                        elif c in (38, 48) and k + 2 < len(codes) and codes[k + 1] == 5:
                            if c == 38:
                                fg = codes[k + 2]
                            else:
                                bg = codes[k + 2]
                            k += 2
                        k += 1
                    i = m.end()
                    continue
                if line[i] == "\x1b":  # another escape: skip it
                    i += 1
                    continue
                # bold brightens on 8 colours; colours in the PC's order
                cells.append((line[i], pc_colour(fg + 8 if bold and fg < 8 else fg), pc_colour(bg)))
                i += 1
            rows.append(cells)
    return rows


def is_mark(ch):
    return 0x2801 <= ord(ch) <= 0x28FF or ch in "+-_|/\\'.*#"


def main():
    what, path = sys.argv[1], sys.argv[2]
    rows = parse(path)
    if what == "text":
        r = int(sys.argv[3]) - 1
        print("".join(c[0] for c in rows[r]) if r < len(rows) else "")
    elif what == "ega-mark":
        r, c = int(sys.argv[3]), int(sys.argv[4])
        found = []
        for dr in (-1, 0, 1):
            for dc in (-1, 0, 1):
                rr, cc = r + dr, c + dc
                if 0 <= rr < len(rows) and 0 <= cc < len(rows[rr]) and is_mark(rows[rr][cc][0]):
                    found.append("%d,%d:%s fg %d bg %d" % (rr, cc, rows[rr][cc][0], rows[rr][cc][1], rows[rr][cc][2]))
        print("\n".join(found))
    elif what == "braille":
        print(sum(1 for row in rows for cell in row if 0x2801 <= ord(cell[0]) <= 0x28FF))
    elif what == "bg-at":
        r, c = int(sys.argv[3]), int(sys.argv[4])
        print(rows[r][c][2] if r < len(rows) and c < len(rows[r]) else "none")
    elif what == "backgrounds":
        count = {}
        for row in rows:
            for cell in row:
                count[cell[2]] = count.get(cell[2], 0) + 1
        for k in sorted(count):
            print(k, count[k])


main()
