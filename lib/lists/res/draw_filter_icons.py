#!/usr/bin/env python3
"""Draws the filter builder's image strip (our own artwork) as an RGBA PNG.

Run from this folder; the PNG is kept in the repository and compiled in by
lib/lists/CMakeLists.txt. 29 images of 21 x 16 side by side, at the indexes
the builder's menus use: actions (add condition, add group, remove row,
clear all), the boolean operators and the condition operators. The other
indexes hold a faint dot.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "artwork"))
from imagewrite import png  # noqa: E402

W, H, COUNT = 21, 16, 29
CLEAR = (0, 0, 0, 0)
INK = (40, 60, 120, 255)
RED = (190, 40, 40, 255)
GREEN = (30, 140, 60, 255)
GREY = (150, 150, 150, 120)


def seg(points, x, y, width=1.0):
    """Whether (x, y) lies within `width` / 2 of the polyline."""
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        dx, dy = x1 - x0, y1 - y0
        length2 = dx * dx + dy * dy or 1
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
        px, py = x0 + t * dx, y0 + t * dy
        if (x - px) ** 2 + (y - py) ** 2 <= (width / 2) ** 2 + 0.05:
            return True
    return False


def strokes(*lines):
    return lambda x, y: any(seg(line, x, y, 1.6) for line in lines)


EQ = [[(5, 6), (15, 6)], [(5, 10), (15, 10)]]
SLASH = [[(13, 3), (7, 13)]]
LESS = [[(14, 3), (6, 8), (14, 13)]]
GREATER = [[(6, 3), (14, 8), (6, 13)]]
UNDER = [[(6, 14), (14, 14)]]
TILDE = [[(4, 9), (7, 6), (10, 9), (13, 11), (16, 8)]]
BOX = [[(5, 3), (15, 3), (15, 13), (5, 13), (5, 3)]]
BRACKETS = [[(7, 3), (4, 3), (4, 13), (7, 13)], [(13, 3), (16, 3), (16, 13), (13, 13)]]
PARENS = [[(7, 2), (5, 5), (5, 11), (7, 14)], [(13, 2), (15, 5), (15, 11), (13, 14)]]
DOTS = [[(9, 8), (9.2, 8)], [(12, 8), (12.2, 8)]]
PLUS = [[(10, 3), (10, 13)], [(5, 8), (15, 8)]]
CROSS = [[(6, 4), (14, 12)], [(14, 4), (6, 12)]]
AND = [[(5, 13), (10, 3), (15, 13)]]
OR = [[(5, 3), (10, 13), (15, 3)]]
NOT = [[(3, 2), (17, 2), (17, 5)]]

SYMBOLS = {
    4: (strokes(*AND), INK),
    5: (strokes(*(AND + NOT)), RED),
    6: (strokes(*CROSS), RED),
    7: (strokes(*(OR + NOT)), RED),
    8: (strokes(*OR), INK),
    9: (strokes(*(PARENS + DOTS)), INK),
    10: (strokes(*(PARENS + DOTS + SLASH)), RED),
    13: (strokes(*(BRACKETS + DOTS)), INK),
    14: (strokes(*BOX, [(7, 8), (13, 8)]), INK),
    15: (strokes(*BOX), INK),
    16: (strokes(*(BRACKETS + DOTS + SLASH)), RED),
    17: (strokes(*(EQ + SLASH)), RED),
    18: (strokes(*EQ), INK),
    19: (strokes(*GREATER), INK),
    20: (strokes(*(GREATER + UNDER)), INK),
    21: (strokes(*LESS), INK),
    22: (strokes(*(LESS + UNDER)), INK),
    24: (strokes(*TILDE), INK),
    26: (strokes(*(TILDE + SLASH)), RED),
    27: (strokes(*(PLUS + [[(2, 2), (5, 2), (5, 5)]])), GREEN),
    28: (strokes(*PLUS), GREEN),
}


def pixel(x, y):
    index, ix = divmod(x, W)
    if index in SYMBOLS:
        inside, colour = SYMBOLS[index]
        return colour if inside(ix, y) else CLEAR
    return GREY if (ix, y) in ((10, 8), (11, 8), (10, 9), (11, 9)) else CLEAR


if __name__ == "__main__":
    png("filter_control_icons.png", W * COUNT, H, pixel)
