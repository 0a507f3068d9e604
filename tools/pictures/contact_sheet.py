#!/usr/bin/env python3
"""Lays room pictures out in one grid, each made smaller, in the order given.

    tools/pictures/contact_sheet.py -o docs/pictures/rooms.png --columns 4 --shrink 3 docs/pictures/hall.png ...

Reads and writes 8-bit RGB or RGBA PNGs with the standard library only."""
import argparse
import struct
import sys
import zlib


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    pos, idat, width, height, channels = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError(f"{path}: only 8-bit RGB or RGBA, not interlaced")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line) if channels == 3 else bytes(v for j, v in enumerate(line) if j % 4 != 3))
        prev = line
    return width, height, rows


def shrink(width, height, rows, n):
    """Each n x n block of pixels becomes their mean."""
    out = []
    for y in range(0, height - n + 1, n):
        block = rows[y:y + n]
        line = bytearray()
        for x in range(0, width - n + 1, n):
            for ch in range(3):
                total = sum(r[(x + i) * 3 + ch] for r in block for i in range(n))
                line.append((total + n * n // 2) // (n * n))
        out.append(bytes(line))
    return width // n, height // n, out


def write_png(path, width, height, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xffffffff)
    raw = b"".join(b"\x00" + r for r in rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("-o", "--output", required=True)
    parser.add_argument("--columns", type=int, default=4)
    parser.add_argument("--gap", type=int, default=6)
    parser.add_argument("--shrink", type=int, default=2, help="each picture at 1/N of its size")
    parser.add_argument("pictures", nargs="+")
    args = parser.parse_args()
    tiles = []
    for path in args.pictures:
        try:
            tiles.append(shrink(*read_png(path), max(1, args.shrink)))
        except (OSError, ValueError, zlib.error) as e:
            sys.exit(f"contact_sheet: {e}")
    tw, th = tiles[0][0], tiles[0][1]
    if any(t[0] != tw or t[1] != th for t in tiles):
        sys.exit("contact_sheet: the pictures differ in size")
    cols = max(1, args.columns)
    grid_rows = (len(tiles) + cols - 1) // cols
    gap = args.gap
    width, height = cols * tw + (cols + 1) * gap, grid_rows * th + (grid_rows + 1) * gap
    back = bytes((12, 13, 18)) * width
    rows = [bytearray(back) for _ in range(height)]
    for n, (_, _, tile) in enumerate(tiles):
        x0, y0 = gap + (n % cols) * (tw + gap), gap + (n // cols) * (th + gap)
        for y, line in enumerate(tile):
            rows[y0 + y][x0 * 3:(x0 + tw) * 3] = line
    write_png(args.output, width, height, [bytes(r) for r in rows])


if __name__ == "__main__":
    main()
