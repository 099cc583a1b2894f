#!/usr/bin/env python3
"""Draws the picture editor's popup menu glyphs (our own artwork) as 24-bit BMPs.

Run from this folder; the files are kept in the repository and compiled in
by lib/editors_ext/CMakeLists.txt. Each glyph is 16 x 16 on fuchsia, its
transparent colour (the bottom-left pixel stays fuchsia, so the image list's
default mask colour finds it): open scissors for cut, two overlapping sheets
for copy, a clipboard under a sheet for paste, a red cross for delete, an
open yellow folder for load, a camera with its lens for the camera item and
a blue diskette for save.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "artwork"))
from imagewrite import bmp24  # noqa: E402

W, H = 16, 16
KEY = (255, 0, 255)
WHITE = (255, 255, 255)
EDGE = (64, 64, 64)
INK = (0, 0, 128)
STEEL = (150, 160, 176)
RED = (208, 32, 32)
DARK_RED = (144, 16, 16)
BROWN = (150, 96, 40)
FOLDER = (240, 200, 72)
FOLDER_DARK = (192, 144, 32)
BODY = (72, 72, 80)
LENS = (40, 96, 176)
BLUE = (40, 80, 168)
LABEL = (232, 232, 240)


def sheet(x, y, x0, y0, x1, y1):
    if not (x0 <= x <= x1 and y0 <= y <= y1):
        return None
    if x in (x0, x1) or y in (y0, y1):
        return EDGE
    if (y - y0) % 2 == 0 and x0 + 2 <= x <= x1 - 2 and y0 + 2 <= y <= y1 - 2:
        return INK
    return WHITE


def cut(x, y):
    # Two blades crossing at (7, 7), handles as rings below.
    for cx in (4, 11):
        d = (x - cx) ** 2 + (y - 12) ** 2
        if 3 <= d <= 7:
            return RED
    step = (y - 1) // 2
    if 2 <= y <= 9 and x in (4 + step, 11 - step):
        return STEEL if y < 9 else EDGE
    return None


def copy(x, y):
    front = sheet(x, y, 6, 5, 14, 15)
    if front is not None:
        return front
    return sheet(x, y, 1, 0, 9, 10)


def paste(x, y):
    front = sheet(x, y, 7, 6, 15, 15)
    if front is not None:
        return front
    if 5 <= x <= 9 and 0 <= y <= 2:
        return EDGE if y == 0 or x in (5, 9) else STEEL
    if 1 <= x <= 13 and 1 <= y <= 14:
        return EDGE if x in (1, 13) or y in (1, 14) else BROWN
    return None


def delete(x, y):
    if 2 <= x <= 13 and 2 <= y <= 13:
        if abs(x - y) <= 1 or abs(x + y - 15) <= 1:
            return DARK_RED if abs(x - y) == 1 and abs(x + y - 15) > 1 or abs(x + y - 15) == 1 and abs(x - y) > 1 else RED
    return None


def load(x, y):
    # The folder's back with a tab, then its front flap tilted open.
    if 1 <= x <= 6 and y == 3:
        return EDGE
    if y >= 4 and y <= 13 and 14 - (y - 4) // 3 >= x >= 1 + max(0, y - 7) // 2 and y >= 7:
        if y in (7, 13) or x == 1 + max(0, y - 7) // 2 or x == 14 - (y - 4) // 3:
            return EDGE
        return FOLDER
    if 1 <= x <= 13 and 4 <= y <= 13:
        return EDGE if x in (1, 13) or y == 4 else FOLDER_DARK
    return None


def webcam(x, y):
    if 5 <= x <= 9 and 2 <= y <= 3:
        return EDGE
    if 1 <= x <= 14 and 4 <= y <= 13:
        d = (x - 7.5) ** 2 + (y - 8.5) ** 2
        if d <= 3.5:
            return LENS if d > 0.6 else WHITE
        if d <= 7:
            return STEEL
        if 12 <= x <= 13 and y == 5:
            return RED
        return EDGE if x in (1, 14) or y in (4, 13) else BODY
    return None


def save(x, y):
    if not (1 <= x <= 14 and 1 <= y <= 14):
        return None
    if x in (1, 14) or y in (1, 14):
        return EDGE
    if 3 <= x <= 12 and 2 <= y <= 7:
        return INK if y in (4, 6) and 4 <= x <= 11 else LABEL
    if 4 <= x <= 11 and 10 <= y <= 14:
        return STEEL if not (6 <= x <= 7 and 11 <= y <= 13) else BLUE
    return BLUE


def draw(sign):
    def pixel(x, y):
        c = sign(x, y)
        return KEY if c is None else c
    return pixel


if __name__ == "__main__":
    for name, sign in (("cut", cut), ("copy", copy), ("paste", paste), ("delete", delete), ("load", load),
                       ("webcam", webcam), ("save", save)):
        bmp24(f"menu_{name}.bmp", W, H, draw(sign))
