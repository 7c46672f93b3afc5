#!/usr/bin/env python3
"""Draws the panel kit's button faces and test backgrounds as PNG files beside this script.

Faces use a transparent-key colour in the corners that the button does not paint:
olive (RGB 128,128,0) or teal (RGB 0,128,128), exactly as the bitmap buttons expect.
Only the Python standard library is used, so the pictures can be rebuilt anywhere.
"""
import math
import os
import struct
import zlib

# The pictures are written beside this script, from whatever folder it is run.
HERE = os.path.dirname(os.path.abspath(__file__))

OLIVE = (128, 128, 0)
TEAL = (0, 128, 128)


def write_png(path, w, h, pixel):
    raw = bytearray()
    for y in range(h):
        raw.append(0)
        for x in range(w):
            raw.extend(pixel(x, y))

    def chunk(tag, data):
        c = struct.pack(">I", len(data)) + tag + data
        return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def inside_rounded(x, y, w, h, r):
    """True when pixel (x, y) lies in a w x h rectangle with corner radius r."""
    cx = min(max(x + 0.5, r), w - r)
    cy = min(max(y + 0.5, r), h - r)
    return (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r


def face(name, w, h, key, top, bottom, rim, r=4, pressed=False, lamp=None):
    """A rounded, vertically shaded face with a one-pixel rim; pressed faces are darker at the top."""
    def px(x, y):
        if not inside_rounded(x, y, w, h, r):
            return key
        if not inside_rounded(x, y, w, h, r) or not inside_rounded(x - 1, y, w, h, r) \
                or not inside_rounded(x + 1, y, w, h, r) or not inside_rounded(x, y - 1, w, h, r) \
                or not inside_rounded(x, y + 1, w, h, r):
            return rim
        t = y / max(h - 1, 1)
        c = mix(bottom, top, t) if pressed else mix(top, bottom, t)
        if lamp is not None:
            lx, ly, lr, lc = lamp
            d = math.hypot(x + 0.5 - lx, y + 0.5 - ly)
            if d <= lr:
                c = mix(lc, (255, 255, 255), max(0.0, 0.5 - d / (2 * lr)))
        if c == key:  # never let a face pixel fall on the transparent key
            c = (c[0], c[1], min(255, c[2] + 1))
        return c
    write_png(os.path.join(HERE, name), w, h, px)


def faces(stem, w, h, key, up, down, hot, stay, rim=(40, 40, 40), lamp_x=None, r=4):
    def lamp(colour):
        return None if lamp_x is None else (lamp_x, h / 2, 3.0, colour)
    face(stem + "_up.png", w, h, key, up[0], up[1], rim, r=r, lamp=lamp((30, 30, 30)))
    face(stem + "_down.png", w, h, key, down[0], down[1], rim, r=r, pressed=True, lamp=lamp((255, 60, 40)))
    face(stem + "_hot.png", w, h, key, hot[0], hot[1], rim, r=r, lamp=lamp((40, 40, 40)))
    face(stem + "_staydown.png", w, h, key, stay[0], stay[1], rim, r=r, pressed=True, lamp=lamp((255, 60, 40)))
    face(stem + "_disabled.png", w, h, key, (200, 200, 200), (170, 170, 170), (140, 140, 140), r=r)


def main():
    # Mute / polarity style switch with a lamp, olive key. The windows write white captions on
    # it, so every state's face is dark enough for white text.
    faces("mute", 46, 22, OLIVE,
          up=((124, 128, 138), (74, 78, 88)),
          down=((120, 30, 30), (200, 60, 50)),
          hot=((142, 146, 158), (90, 94, 106)),
          stay=((150, 36, 36), (220, 80, 64)), lamp_x=9)
    # Page and channel selection tab, teal key.
    faces("select", 64, 24, TEAL,
          up=((88, 104, 128), (40, 52, 70)),
          down=((30, 80, 150), (70, 140, 220)),
          hot=((110, 128, 156), (58, 72, 94)),
          stay=((40, 100, 180), (90, 160, 236)))
    # OK / Cancel dialog button, olive key.
    faces("dialog", 75, 25, OLIVE,
          up=((250, 250, 250), (200, 204, 212)),
          down=((170, 176, 188), (224, 226, 232)),
          hot=((255, 255, 255), (214, 226, 244)),
          stay=((170, 176, 188), (224, 226, 232)))
    # Matrix cross point, a small square, teal key.
    faces("matrix", 18, 18, TEAL,
          up=((70, 70, 74), (36, 36, 40)),
          down=((40, 170, 60), (20, 110, 36)),
          hot=((92, 92, 98), (54, 54, 60)),
          stay=((60, 200, 80), (30, 140, 48)), r=3)

    # Main-window page button of the top bar, teal key.
    faces("page", 43, 26, TEAL,
          up=((70, 78, 92), (30, 34, 42)),
          down=((20, 60, 110), (50, 110, 180)),
          hot=((92, 102, 118), (48, 54, 64)),
          stay=((26, 74, 130), (64, 128, 200)), r=3)

    # Delay marker: a downward triangle on the olive key.
    def marker(x, y):
        half = (29 - y) / 2.0
        if y > 27 or abs(x + 0.5 - 15) > half + 0.5:
            return OLIVE
        return mix((255, 210, 90), (220, 120, 20), y / 27.0)
    write_png(os.path.join(HERE, "delay_marker.png"), 30, 30, marker)

    # Page area background, stretched over the main window's page area.
    def page_base(x, y):
        return mix((46, 52, 62), (22, 26, 32), y / 63.0)
    write_png(os.path.join(HERE, "page_base.png"), 64, 64, page_base)

    # Shape button source: a header strip with a slanted end, teal around it.
    def strip(x, y):
        w, h = 140, 24
        if y >= h or x >= w - (y // 2) - 6 or not inside_rounded(x, y, w, h, 3):
            return TEAL
        return mix((40, 70, 120), (20, 36, 70), y / (h - 1))
    write_png(os.path.join(HERE, "shape_strip.png"), 140, 24, strip)

    # Window background used behind transparent panels, group boxes and buttons.
    def background(x, y):
        base = mix((34, 40, 52), (70, 84, 104), (x + y) / (320 + 240))
        if (x // 16 + y // 16) % 2 == 0:
            base = mix(base, (255, 255, 255), 0.06)
        if abs(y - 120 - 40 * math.sin(x / 40.0)) < 2:
            base = (220, 170, 60)
        return base
    write_png(os.path.join(HERE, "background.png"), 320, 240, background)


if __name__ == "__main__":
    main()
