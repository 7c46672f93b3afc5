#!/usr/bin/env python3
"""Draws the figures of the protocol document as PNG files beside this script.

The figures carry only field names, byte values and offsets, so both documents (English and
Chinese) show the same pictures; their titles and notes are sentences of the documents, in each
document's language. Each figure is 630 x 80 pixels, the width of the document's column.
Only the Python standard library is used: the letters come from the 5 x 7 font below.
"""
import os
import struct
import zlib

# The figures are written beside this script, from whatever folder it is run.
HERE = os.path.dirname(os.path.abspath(__file__))

WIDTH = 630
WHITE = (255, 255, 255)
INK = (32, 32, 32)
BOX = (232, 240, 250)
HEAD = (200, 220, 244)
RIM = (60, 90, 140)
GREY = (110, 110, 110)

FONT = {
    "A": "01110 10001 10001 11111 10001 10001 10001", "B": "11110 10001 10001 11110 10001 10001 11110",
    "C": "01110 10001 10000 10000 10000 10001 01110", "D": "11110 10001 10001 10001 10001 10001 11110",
    "E": "11111 10000 10000 11110 10000 10000 11111", "F": "11111 10000 10000 11110 10000 10000 10000",
    "G": "01110 10001 10000 10111 10001 10001 01111", "H": "10001 10001 10001 11111 10001 10001 10001",
    "I": "01110 00100 00100 00100 00100 00100 01110", "J": "00111 00010 00010 00010 00010 10010 01100",
    "K": "10001 10010 10100 11000 10100 10010 10001", "L": "10000 10000 10000 10000 10000 10000 11111",
    "M": "10001 11011 10101 10101 10001 10001 10001", "N": "10001 10001 11001 10101 10011 10001 10001",
    "O": "01110 10001 10001 10001 10001 10001 01110", "P": "11110 10001 10001 11110 10000 10000 10000",
    "Q": "01110 10001 10001 10001 10101 10010 01101", "R": "11110 10001 10001 11110 10100 10010 10001",
    "S": "01111 10000 10000 01110 00001 00001 11110", "T": "11111 00100 00100 00100 00100 00100 00100",
    "U": "10001 10001 10001 10001 10001 10001 01110", "V": "10001 10001 10001 10001 10001 01010 00100",
    "W": "10001 10001 10001 10101 10101 10101 01010", "X": "10001 10001 01010 00100 01010 10001 10001",
    "Y": "10001 10001 01010 00100 00100 00100 00100", "Z": "11111 00001 00010 00100 01000 10000 11111",
    "0": "01110 10001 10011 10101 11001 10001 01110", "1": "00100 01100 00100 00100 00100 00100 01110",
    "2": "01110 10001 00001 00010 00100 01000 11111", "3": "11111 00010 00100 00010 00001 10001 01110",
    "4": "00010 00110 01010 10010 11111 00010 00010", "5": "11111 10000 11110 00001 00001 10001 01110",
    "6": "00110 01000 10000 11110 10001 10001 01110", "7": "11111 00001 00010 00100 01000 01000 01000",
    "8": "01110 10001 10001 01110 10001 10001 01110", "9": "01110 10001 10001 01111 00001 00010 01100",
    " ": "00000 00000 00000 00000 00000 00000 00000", ".": "00000 00000 00000 00000 00000 01100 01100",
    ":": "00000 01100 01100 00000 01100 01100 00000", "-": "00000 00000 00000 11111 00000 00000 00000",
    "+": "00000 00100 00100 11111 00100 00100 00000", "=": "00000 00000 11111 00000 11111 00000 00000",
    "(": "00010 00100 01000 01000 01000 00100 00010", ")": "01000 00100 00010 00010 00010 00100 01000",
    "/": "00001 00010 00010 00100 01000 01000 10000", "^": "00100 01010 10001 00000 00000 00000 00000",
    ">": "01000 00100 00010 00001 00010 00100 01000", "<": "00010 00100 01000 10000 01000 00100 00010",
    ",": "00000 00000 00000 00000 01100 00100 01000", "_": "00000 00000 00000 00000 00000 00000 11111",
    "[": "01110 01000 01000 01000 01000 01000 01110", "]": "01110 00010 00010 00010 00010 00010 01110",
}


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[WHITE] * w for _ in range(h)]

    def rect(self, x, y, w, h, fill, rim=None):
        for yy in range(max(0, y), min(self.h, y + h)):
            for xx in range(max(0, x), min(self.w, x + w)):
                edge = rim is not None and (xx in (x, x + w - 1) or yy in (y, y + h - 1))
                self.px[yy][xx] = rim if edge else fill

    def text_width(self, s, scale):
        return len(s) * 6 * scale - scale

    def text(self, x, y, s, scale=2, colour=INK):
        for i, ch in enumerate(s.upper()):
            rows = FONT[ch].split()
            for ry, row in enumerate(rows):
                for rx, bit in enumerate(row):
                    if bit == "1":
                        self.rect(x + (i * 6 + rx) * scale, y + ry * scale, scale, scale, colour)

    def centred(self, cx, y, s, scale=2, colour=INK):
        self.text(cx - self.text_width(s, scale) // 2, y, s, scale, colour)

    def save(self, name):
        """Writes the picture as name beside this script."""
        raw = bytearray()
        for row in self.px:
            raw.append(0)
            for p in row:
                raw.extend(p)

        def chunk(tag, data):
            c = struct.pack(">I", len(data)) + tag + data
            return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

        png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 2, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(png)


def byte_row(c, y, fields, offsets=None, widths=None, height=34, head=None):
    """Boxes side by side across the column, each with its text centred, offsets below."""
    n = len(fields)
    widths = widths or [1] * n
    unit = (WIDTH - 16) / sum(widths)
    x = 8
    for i, text in enumerate(fields):
        w = int(round(unit * widths[i]))
        fill = HEAD if head and head[i] else BOX
        c.rect(x, y, w - 2, height, fill, RIM)
        scale = 2 if c.text_width(text, 2) <= w - 8 else 1
        c.centred(x + (w - 2) // 2, y + (height - 7 * scale) // 2, text, scale)
        if offsets:
            off = offsets[i]
            scale = 1 if c.text_width(off, 2) > w - 4 else 2
            c.centred(x + (w - 2) // 2, y + height + 6, off, scale, GREY)
        x += w


HEIGHT = 80
ROW_TOP = 10


def frame_figure():
    """Figure 1 of the documents: the command frame, host to processor."""
    c = Canvas(WIDTH, HEIGHT)
    fields = ["10", "02", "00", "ID", "LEN", "CODE", "PAYLOAD", "10", "03", "XOR"]
    offsets = ["0", "1", "2", "3", "4", "5", "6..", "LEN+5", "LEN+6", "LEN+7"]
    head = [1, 1, 0, 0, 0, 0, 0, 1, 1, 0]
    byte_row(c, ROW_TOP, fields, offsets, [1, 1, 1, 1, 1.2, 1.2, 2.6, 1.2, 1.2, 1.2], head=head)
    c.save("frame.png")


def example_figure():
    """Figure 2: an example command, output 1's gain set to 280 on device 1."""
    frame = [0x10, 0x02, 0x00, 0x01, 0x04, 0x34, 0x08, 0x18, 0x01, 0x10, 0x03]
    xor = 0
    for b in frame:
        xor ^= b
    frame.append(xor)
    c = Canvas(WIDTH, HEIGHT)
    fields = ["%02X" % b for b in frame]
    offsets = ["DLE", "STX", "HOST", "ID", "LEN", "CODE", "CH", "LO", "HI", "DLE", "ETX", "XOR"]
    byte_row(c, ROW_TOP, fields, offsets, head=[1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0])
    c.save("example.png")


def reply_figure():
    """Figure 3: the reply frame, processor to host."""
    c = Canvas(WIDTH, HEIGHT)
    fields = ["10", "02", "DEV ID", "--", "LEN", "CODE", "DATA", "10", "03", "XOR"]
    offsets = ["0", "1", "2", "3", "4", "5", "6..", "LEN+5", "LEN+6", "LEN+7"]
    head = [1, 1, 0, 0, 0, 0, 0, 1, 1, 0]
    byte_row(c, ROW_TOP, fields, offsets, [1, 1, 1.3, 1, 1.2, 1.2, 2.3, 1.2, 1.2, 1.2], head=head)
    c.save("reply.png")


if __name__ == "__main__":
    # In the order of the documents' figure numbers (each document's "@figure N" paragraph shows
    # the picture its viewer's SkOfficeImageN carries).
    frame_figure()
    example_figure()
    reply_figure()
