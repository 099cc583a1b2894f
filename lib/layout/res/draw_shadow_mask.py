#!/usr/bin/env python3
"""Draws shadow_mask.png: the layout's soft shadow, a nine-part picture of
15 by 15 pixels whose 5-pixel borders fade out from a dark middle (black,
alpha falling from 96 at the middle to 0 at the edge)."""
import struct
import zlib

SIZE, MARGIN, DARKEST = 15, 5, 96


def alpha(x, y):
    # Distance into the picture from its nearest edge, 0 at the edge.
    d = min(x, y, SIZE - 1 - x, SIZE - 1 - y)
    return DARKEST if d >= MARGIN else DARKEST * (d + 1) * (d + 1) // ((MARGIN + 1) * (MARGIN + 1))


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


rows = b"".join(b"\0" + b"".join(bytes((0, 0, 0, alpha(x, y))) for x in range(SIZE)) for y in range(SIZE))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
with open(__file__.replace("draw_shadow_mask.py", "shadow_mask.png"), "wb") as f:
    f.write(png)
