#!/usr/bin/env python3
"""Draws the glyphs of the main window's start and stop buttons as 24-bit
BMP files: 16 x 16 pixels on magenta, the colour the buttons take as
transparent (their bottom-left pixel). From the repository's root:

    python3 app/forms/artwork/draw_button_glyphs.py app/forms/artwork
"""
import struct
import sys

SIZE = 16
MAGENTA = (255, 0, 255)
GREEN = (97, 184, 89)       # the windows' green, 5879905
DARK_GREEN = (52, 120, 47)
RED = (200, 48, 40)
DARK_RED = (130, 24, 20)


def write_bmp(path, pixels):
    """pixels[y][x] = (r, g, b), top row first."""
    row_bytes = (SIZE * 3 + 3) // 4 * 4
    data = bytearray()
    for y in range(SIZE - 1, -1, -1):  # bottom-up rows
        row = bytearray()
        for x in range(SIZE):
            r, g, b = pixels[y][x]
            row += bytes((b, g, r))
        row += b"\0" * (row_bytes - len(row))
        data += row
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(data), 0, 0, 14 + 40)
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def start_glyph():
    """A right-pointing triangle, green with a darker edge."""
    px = [[MAGENTA] * SIZE for _ in range(SIZE)]
    left, top, bottom = 3, 2, 13  # rows 2..13, apex at x 14
    mid = (top + bottom) / 2
    for y in range(top, bottom + 1):
        reach = left + int(round((1 - abs(y - mid) / (mid - top + 0.5)) * 11))
        for x in range(left, reach + 1):
            edge = x == left or x == reach or y in (top, bottom)
            px[y][x] = DARK_GREEN if edge else GREEN
    return px


def stop_glyph():
    """A square, red with a darker edge."""
    px = [[MAGENTA] * SIZE for _ in range(SIZE)]
    for y in range(3, 13):
        for x in range(3, 13):
            edge = x in (3, 12) or y in (3, 12)
            px[y][x] = DARK_RED if edge else RED
    return px


if __name__ == "__main__":
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    write_bmp(f"{folder}/start_glyph.bmp", start_glyph())
    write_bmp(f"{folder}/stop_glyph.bmp", stop_glyph())
