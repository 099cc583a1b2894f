#!/usr/bin/env python3
"""Draws the grid's row-selection cursor (32x32, straight alpha) into
select_row.png: a right-pointing black arrow with a white rim, its tip (the
hot spot, kept in lib/grid/cxGridCommon.cpp) at (24, 15). Our own artwork.

Run from this folder after changing the shape: python3 draw_select_row_cursor.py
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "artwork"))
from imagewrite import png  # noqa: E402

SIZE = 32
BLACK, WHITE, CLEAR = (0, 0, 0, 255), (255, 255, 255, 255), (0, 0, 0, 0)


def inside(poly, x, y):
    hit = False
    for i in range(len(poly)):
        (x1, y1), (x2, y2) = poly[i], poly[(i + 1) % len(poly)]
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            hit = not hit
    return hit


# A shaft from the left and a head whose tip is the hot spot.
ARROW = [(6, 13), (16, 13), (16, 8), (24.5, 15.5), (16, 23), (16, 18), (6, 18)]
body = {(x, y) for y in range(SIZE) for x in range(SIZE) if inside(ARROW, x + 0.5, y + 0.5)}
rim = {(x + dx, y + dy) for (x, y) in body for dx in (-1, 0, 1) for dy in (-1, 0, 1)} - body
png(os.path.join(os.path.dirname(os.path.abspath(__file__)), "select_row.png"), SIZE, SIZE,
    lambda x, y: BLACK if (x, y) in body else WHITE if (x, y) in rim else CLEAR)
