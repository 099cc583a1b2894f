#!/usr/bin/env python3
"""Writes the test metafiles: shapes.wmf (placeable WMF, 96 x 72 pixels at
96 DPI) and shapes.emf (EMF, 120 x 80 pixels), each a white-framed picture
of a few filled shapes, plus copies as fuzz seeds. Run from anywhere; the
files are committed, so this only documents how they were made."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", "..", ".."))


def rgb(r, g, b):
    return r | (g << 8) | (b << 16)


# ---- WMF --------------------------------------------------------------------------
def wmf_record(function, *words):
    size = 3 + len(words)
    return struct.pack("<IH", size, function) + b"".join(struct.pack("<H", w & 0xFFFF) for w in words)


def wmf_shapes():
    recs = []
    recs.append(wmf_record(0x0103, 8))                    # SETMAPMODE MM_ANISOTROPIC
    recs.append(wmf_record(0x020B, 0, 0))                 # SETWINDOWORG y, x
    recs.append(wmf_record(0x020C, 750, 1000))            # SETWINDOWEXT y, x
    # CREATEBRUSHINDIRECT: style, colorref (2 words), hatch
    def brush(color):
        return wmf_record(0x02FC, 0, color & 0xFFFF, color >> 16, 0)
    def pen(color, width):
        return wmf_record(0x02FA, 0, width, 0, color & 0xFFFF, color >> 16)
    recs.append(brush(rgb(255, 255, 255)))                # object 0
    recs.append(pen(rgb(0, 0, 0), 20))                    # object 1
    recs.append(wmf_record(0x012D, 0))                    # SELECTOBJECT
    recs.append(wmf_record(0x012D, 1))
    recs.append(wmf_record(0x041B, 740, 990, 10, 10))     # RECTANGLE b, r, t, l
    recs.append(wmf_record(0x01F0, 0))                    # DELETEOBJECT 0
    recs.append(brush(rgb(220, 40, 40)))                  # object 0 again
    recs.append(wmf_record(0x012D, 0))
    recs.append(wmf_record(0x0418, 600, 560, 150, 100))   # ELLIPSE b, r, t, l
    recs.append(wmf_record(0x01F0, 0))
    recs.append(brush(rgb(40, 90, 200)))
    recs.append(wmf_record(0x012D, 0))
    recs.append(wmf_record(0x0324, 3, 700, 650, 900, 650, 800, 150))  # POLYGON n, points
    recs.append(wmf_record(0x0000))                       # EOF
    body = b"".join(recs)
    max_record = max(struct.unpack_from("<I", r)[0] for r in recs)
    header = struct.pack("<HHHIHIH", 1, 9, 0x0300, (18 + len(body)) // 2, 2, max_record, 0)
    # Placeable header: key, handle, bounds l t r b, units per inch, reserved, checksum.
    words = struct.pack("<IHhhhhHI", 0x9AC6CDD7, 0, 0, 0, 1000, 750, 1000, 0)
    checksum = 0
    for (w,) in struct.iter_unpack("<H", words[:20]):
        checksum ^= w
    return words + struct.pack("<H", checksum) + header + body


# ---- EMF --------------------------------------------------------------------------
def emf_record(rtype, payload=b""):
    return struct.pack("<II", rtype, 8 + len(payload)) + payload


def emf_shapes():
    w, h = 120, 80
    recs = []
    def brush(index, color):
        return emf_record(39, struct.pack("<IIII", index, 0, color, 0))   # CREATEBRUSHINDIRECT
    def pen(index, color, width):
        return emf_record(38, struct.pack("<IIiiI", index, 0, width, 0, color))  # CREATEPEN
    select = lambda i: emf_record(37, struct.pack("<I", i))
    delete = lambda i: emf_record(40, struct.pack("<I", i))
    recs.append(brush(1, rgb(255, 255, 255)))
    recs.append(pen(2, rgb(0, 0, 0), 2))
    recs.append(select(1))
    recs.append(select(2))
    recs.append(emf_record(43, struct.pack("<iiii", 1, 1, 118, 78)))      # RECTANGLE
    recs.append(select(0x80000000 | 4))                                   # WHITE_BRUSH stock
    recs.append(delete(1))
    recs.append(brush(1, rgb(40, 160, 60)))
    recs.append(select(1))
    recs.append(emf_record(42, struct.pack("<iiii", 10, 10, 70, 70)))     # ELLIPSE
    recs.append(select(0x80000000 | 4))
    recs.append(delete(1))
    recs.append(brush(1, rgb(240, 180, 20)))
    recs.append(select(1))
    recs.append(emf_record(43, struct.pack("<iiii", 75, 20, 110, 60)))    # RECTANGLE
    recs.append(emf_record(14, struct.pack("<III", 0, 16, 20)))           # EOF
    body = b"".join(recs)
    header_size = 108
    n_bytes = header_size + len(body)
    n_records = len(recs) + 1
    frame_w = w * 2540 // 96
    frame_h = h * 2540 // 96
    header = struct.pack(
        "<II4i4iIIIIHHIII2i2i",
        1, header_size,
        0, 0, w - 1, h - 1,                    # bounds (device units, inclusive)
        0, 0, frame_w, frame_h,                # frame (0.01 mm)
        0x464D4520, 0x10000, n_bytes, n_records,
        3, 0,                                  # handles, reserved
        0, 0, 0,                               # description, palette
        1024, 768, 271, 203)                   # device in pixels, in millimetres
    header += struct.pack("<III", 0, 0, 0)     # pixel format, OpenGL
    header += struct.pack("<II", 270933, 203200)  # device in micrometres
    assert len(header) == header_size
    return header + body


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    wmf, emf = wmf_shapes(), emf_shapes()
    write(os.path.join(HERE, "shapes.wmf"), wmf)
    write(os.path.join(HERE, "shapes.emf"), emf)
    write(os.path.join(ROOT, "fuzz", "corpus", "wmf", "shapes.wmf"), wmf)
    write(os.path.join(ROOT, "fuzz", "corpus", "emf", "shapes.emf"), emf)
