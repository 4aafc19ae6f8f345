#!/usr/bin/env python3
"""Turns a 24- or 32-bit BMP file into an RGB PNG file (standard library only).

Usage: bmp2png.py INPUT.bmp OUTPUT.png
The alpha byte of 32-bit pixels is ignored: GDI leaves it undefined.
"""
import struct
import sys
import zlib


def read_bmp(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:2] != b"BM" or len(data) < 54:
        raise ValueError(f"{path}: not a BMP file")
    (offset,) = struct.unpack_from("<I", data, 10)
    header_size, width, height, planes, bits, compression = struct.unpack_from("<IiiHHI", data, 14)
    if header_size < 40 or planes != 1 or bits not in (24, 32) or compression not in (0, 3):
        raise ValueError(f"{path}: only uncompressed 24- and 32-bit BMP files are supported")
    top_down = height < 0
    height = abs(height)
    pixel_bytes = bits // 8
    stride = (width * pixel_bytes + 3) & ~3
    if offset + stride * height > len(data):
        raise ValueError(f"{path}: pixel data is cut short")
    rows = []
    for y in range(height):
        source_row = y if top_down else height - 1 - y
        start = offset + source_row * stride
        row = bytearray(width * 3)
        for x in range(width):
            b, g, r = data[start + x * pixel_bytes:start + x * pixel_bytes + 3]
            row[x * 3:x * 3 + 3] = bytes((r, g, b))
        rows.append(bytes(row))
    return width, height, rows


def chunk(kind, payload):
    body = kind + payload
    return struct.pack(">I", len(payload)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def write_png(path, width, height, rows):
    raw = b"".join(b"\x00" + row for row in rows)  # filter 0 on every row
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    write_png(argv[2], *read_bmp(argv[1]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
