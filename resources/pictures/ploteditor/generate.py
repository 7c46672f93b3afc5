#!/usr/bin/env python3
"""Draws the print preview's printer picture as a PNG file beside this script.

The picture is 20 x 20 pixels on olive (RGB 128,128,0), the key colour a speed button leaves
out (it reads it from the bottom-left pixel). Only the Python standard library is used.
"""
import os
import sys

# The PNG writer of the panel pictures' generator.
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "panels"))
from generate import write_png  # noqa: E402

KEY = (128, 128, 0)
INK = (0, 0, 0)
PAPER = (255, 255, 255)
BODY = (192, 192, 192)
SHADE = (128, 128, 128)
LIGHT = (0, 160, 0)
LINE = (0, 0, 160)


def printer():
    """A sheet going into the top of a grey printer body and a printed sheet coming out below."""
    size = 20
    img = [[KEY] * size for _ in range(size)]

    def box(x0, y0, x1, y1, fill, edge=INK):
        """Fills x0..x1, y0..y1 (inclusive) with a one-pixel edge."""
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                border = x in (x0, x1) or y in (y0, y1)
                img[y][x] = edge if border else fill

    box(5, 1, 14, 8, PAPER)              # the sheet waiting at the top
    box(1, 7, 18, 14, BODY)              # the body
    for x in range(2, 18):               # the top face, lighter than the front
        img[8][x] = PAPER
    for x in range(4, 16):               # the output slot
        img[12][x] = SHADE
    img[10][15] = LIGHT                  # the power light
    img[10][16] = LIGHT
    box(4, 13, 15, 18, PAPER)            # the printed sheet
    for y in (15, 17):                   # lines of print on it
        for x in range(6, 14):
            img[y][x] = LINE
    return img


if __name__ == "__main__":
    img = printer()
    write_png(os.path.join(HERE, "printer.png"), len(img[0]), len(img), lambda x, y: img[y][x])
