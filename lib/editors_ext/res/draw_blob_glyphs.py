#!/usr/bin/env python3
"""Draws the BLOB editor's state glyphs (our own artwork) as 24-bit BMPs.

Run from this folder; the files are kept in the repository and compiled in
by lib/editors_ext/CMakeLists.txt. Each glyph is 16 x 13 on fuchsia, its
transparent colour. A sheet of paper carries the kind's sign: lines of text
for a memo, a hill under a sun for a picture, two linked boxes for an OLE
object, rows of bits for a raw BLOB. The "_null" glyph of a kind is the
same sheet in grey with a grey sign, so an empty value reads at a glance.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "artwork"))
from imagewrite import bmp24  # noqa: E402

W, H = 16, 13
KEY = (255, 0, 255)
WHITE = (255, 255, 255)
EDGE = (64, 64, 64)
GREY_EDGE = (160, 160, 160)
GREY_PAPER = (236, 236, 236)
INK = (0, 0, 128)
SKY = (96, 160, 224)
SUN = (248, 200, 40)
HILL = (40, 140, 40)
RED = (200, 32, 32)
GREEN = (40, 140, 40)


def sheet(x, y, empty):
    # The sheet spans columns 2..13 and rows 0..12 with a folded corner.
    if x < 2 or x > 13 or y > 12:
        return None
    if x + (3 - y) > 13 and y < 3:
        return KEY
    edge = x in (2, 13) or y in (0, 12) or (y < 3 and x + (3 - y) == 13)
    if edge:
        return GREY_EDGE if empty else EDGE
    return GREY_PAPER if empty else WHITE


def glyph(sign, empty):
    def draw(x, y):
        base = sheet(x, y, empty)
        if base is None:
            return KEY
        if base in (KEY, EDGE, GREY_EDGE):
            return base
        mark = sign(x, y)
        if mark is None:
            return base
        return GREY_EDGE if empty else mark
    return draw


def memo(x, y):
    if y in (3, 5, 7, 9) and 4 <= x <= (11 if y != 9 else 8):
        return INK
    return None


def pict(x, y):
    if 4 <= x <= 11 and 3 <= y <= 10:
        if (x - 9) ** 2 + (y - 5) ** 2 <= 2:
            return SUN
        if y >= 10 - max(0, 3 - abs(x - 6)):
            return HILL
        return SKY
    return None


def ole(x, y):
    box1 = 4 <= x <= 7 and 3 <= y <= 6
    box2 = 8 <= x <= 11 and 7 <= y <= 10
    if box1:
        return RED if x in (4, 7) or y in (3, 6) else None
    if box2:
        return GREEN if x in (8, 11) or y in (7, 10) else None
    if x == 7 and 7 <= y <= 8 or y == 8 and 7 <= x <= 8:
        return INK
    return None


def blob(x, y):
    bits = ["1011", "0110", "1101", "0011"]
    if y in (3, 5, 7, 9) and 4 <= x <= 11:
        row = bits[(y - 3) // 2]
        return INK if row[(x - 4) // 2] == "1" else None
    return None


if __name__ == "__main__":
    for name, sign in (("blob", blob), ("memo", memo), ("pict", pict), ("ole", ole)):
        bmp24(f"blob_{name}_null.bmp", W, H, glyph(sign, True))
        bmp24(f"blob_{name}.bmp", W, H, glyph(sign, False))
