#!/usr/bin/env python3
"""Counts the coloured pixels of a PNG screenshot (8-bit RGB or RGBA, not interlaced):
pixels whose channels differ by more than 60, so neither black, white nor grey.

    png-colours.py shot.png MINIMUM

Prints "figure <name>_coloured_pixels N"; exits 1 when there are fewer than MINIMUM or the
file is not such a PNG."""
import os
import struct
import sys
import zlib


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else b if pb <= pc else c


def rows(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    at, idat, header = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace != 0:
        raise ValueError("not 8-bit RGB(A) without interlacing")
    size = 3 if colour == 2 else 4
    raw, stride = zlib.decompress(idat), width * size
    previous = bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - size] if i >= size else 0
            b = previous[i]
            c = previous[i - size] if i >= size else 0
            add = (0, a, b, (a + b) // 2, paeth(a, b, c))[kind]
            line[i] = (line[i] + add) & 0xFF
        yield [line[i:i + 3] for i in range(0, stride, size)]
        previous = line


def main():
    path, minimum = sys.argv[1], int(sys.argv[2])
    name = os.path.basename(path).split(".")[0]
    try:
        coloured = sum(1 for row in rows(path) for p in row if max(p) - min(p) > 60)
    except (OSError, ValueError, TypeError, zlib.error) as error:
        print(f"{path}: {error}", file=sys.stderr)
        return 1
    print(f"figure {name}_coloured_pixels {coloured}")
    if coloured < minimum:
        print(f"{path}: only {coloured} coloured pixels (at least {minimum} wanted)", file=sys.stderr)
        return 1
    return 0


sys.exit(main())
