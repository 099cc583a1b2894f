#!/usr/bin/env python3
"""Draws the glyphs of the main window's start and stop buttons (16 x 16)
and of its date editors' drop-down button (12 x 12) as 24-bit BMP files on
magenta, the colour the buttons take as transparent (their bottom-left
pixel). From the repository's root:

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
    """pixels[y][x] = (r, g, b), top row first; a square picture."""
    size = len(pixels)
    row_bytes = (size * 3 + 3) // 4 * 4
    data = bytearray()
    for y in range(size - 1, -1, -1):  # bottom-up rows
        row = bytearray()
        for x in range(size):
            r, g, b = pixels[y][x]
            row += bytes((b, g, r))
        row += b"\0" * (row_bytes - len(row))
        data += row
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(data), 0, 0, 14 + 40)
    info = struct.pack("<IiiHHIIiiII", 40, size, size, 1, 24, 0, len(data), 2835, 2835, 0, 0)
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


NAVY = (31, 45, 84)
WHITE = (255, 255, 255)
GREY = (120, 120, 120)


def date_glyph():
    """A calendar sheet: navy frame, green title band with two rings, a
    grid of grey days and one green day. The bottom row stays magenta: the
    button takes its bottom-left pixel as the transparent colour, and a
    frame there would make the navy transparent and leave the magenta."""
    n = 12
    px = [[MAGENTA] * n for _ in range(n)]
    for y in range(1, 11):
        for x in range(0, 12):
            edge = x in (0, 11) or y in (1, 10)
            px[y][x] = NAVY if edge else WHITE
    for y in (2, 3):
        for x in range(1, 11):
            px[y][x] = GREEN
    for x in (3, 8):  # the rings
        px[0][x] = NAVY
    for y in (5, 8):
        for x in (2, 4, 6, 8):
            px[y][x] = GREY
    px[7][6] = DARK_GREEN
    px[7][7] = DARK_GREEN
    px[8][6] = DARK_GREEN
    px[8][7] = DARK_GREEN
    return px


if __name__ == "__main__":
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    write_bmp(f"{folder}/start_glyph.bmp", start_glyph())
    write_bmp(f"{folder}/stop_glyph.bmp", stop_glyph())
    write_bmp(f"{folder}/date_glyph.bmp", date_glyph())
