#!/usr/bin/env python3
# Draws krox.png, the 64 x 64 desktop icon: a few rows of stones on a slanted board
# (each row shifted left, as on the game's board) and the figure, on dark blue.
import struct
import zlib

SIZE = 64
BACK, BOARD, STONE, EDGE, FIGURE = (0, 0, 96), (0, 96, 0), (255, 255, 85), (170, 85, 0), (255, 85, 255)


def draw():
    px = [[BACK + (255,) for _ in range(SIZE)] for _ in range(SIZE)]

    def rect(x0, y0, w, h, colour):
        for y in range(max(y0, 0), min(y0 + h, SIZE)):
            for x in range(max(x0, 0), min(x0 + w, SIZE)):
                px[y][x] = colour + (255,)

    # A 4 x 4 board: cells 11 px apart, each row 5 px further left.
    for row in range(4):
        for col in range(4):
            x, y = 19 + 11 * col - 5 * row, 14 + 12 * row
            rect(x, y, 10, 10, BOARD)
            if (row * 5 + col * 3) % 4 != 0:
                rect(x + 1, y + 1, 8, 7, STONE)
                rect(x + 1, y + 8, 8, 2, EDGE)
    # The figure standing on the board.
    rect(32, 2, 5, 5, FIGURE)
    rect(30, 7, 9, 12, FIGURE)
    return px


def png(px):
    raw = b"".join(b"\0" + b"".join(bytes(p) for p in row) for row in px)
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


if __name__ == "__main__":
    import os
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "krox.png"), "wb") as f:
        f.write(png(draw()))
