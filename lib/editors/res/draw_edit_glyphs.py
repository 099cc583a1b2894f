#!/usr/bin/env python3
"""Draws the editors' artwork (our own): the three validation icons as 24-bit
BMPs and the mouse-wheel cursor as a PNG.

Run from this folder; the files are kept in the repository and compiled in
by lib/editors/CMakeLists.txt. The icons are 16 x 16 on fuchsia, which is
their transparent colour (the bitmap takes it from the bottom-left pixel):
an error is a red disc with a white cross, a warning a yellow triangle with
a black exclamation mark, an information a blue disc with a white "i". The
cursor is 32 x 32, its hot spot at (15, 15): a ring with arrows up and down.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "artwork"))
from imagewrite import bmp24, png  # noqa: E402

SIZE = 16
KEY = (255, 0, 255)
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)
RED = (200, 32, 32)
DARK_RED = (128, 0, 0)
YELLOW = (248, 200, 40)
BROWN = (140, 100, 0)
BLUE = (32, 96, 200)
DARK_BLUE = (0, 48, 128)


def disc(x, y):
    d = (x - 7.5) ** 2 + (y - 7.5) ** 2
    return "edge" if 42 <= d <= 56 else ("in" if d < 42 else None)


def error(x, y):
    where = disc(x, y)
    if where is None:
        return KEY
    if where == "edge":
        return DARK_RED
    if 4 <= x <= 11 and 4 <= y <= 11 and (x == y or x + y == 15):
        return WHITE
    return RED


def warning(x, y):
    # A triangle standing on row 14, its tip at the top of column 7.5.
    if y < 1 or y > 14:
        return KEY
    half = (y - 1) * 7.5 / 13
    if abs(x - 7.5) > half + 0.5:
        return KEY
    if y == 14 or abs(abs(x - 7.5) - half) <= 0.5:
        return BROWN
    if x in (7, 8) and (4 <= y <= 9 or 11 <= y <= 12):
        return BLACK
    return YELLOW


def info(x, y):
    where = disc(x, y)
    if where is None:
        return KEY
    if where == "edge":
        return DARK_BLUE
    if x in (7, 8) and (y in (3, 4) or 6 <= y <= 12):
        return WHITE
    return BLUE


def cursor(x, y):
    d = ((x - 15) ** 2 + (y - 15) ** 2) ** 0.5
    if 3.5 <= d <= 5.5:
        return (0, 0, 0, 255) if 4 <= d <= 5 else (255, 255, 255, 255)
    # Arrows above and below the ring.
    for tip, step in ((5, 1), (25, -1)):
        k = (y - tip) * step
        if 0 <= k <= 4 and abs(x - 15) <= k:
            return (0, 0, 0, 255)
    return (0, 0, 0, 0)


if __name__ == "__main__":
    bmp24("glyph_error.bmp", SIZE, SIZE, error)
    bmp24("glyph_warning.bmp", SIZE, SIZE, warning)
    bmp24("glyph_info.bmp", SIZE, SIZE, info)
    png("mouse_wheel.png", 32, 32, cursor)
