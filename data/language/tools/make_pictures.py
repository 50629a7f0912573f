#!/usr/bin/env python3
"""Writes the pictures of the dialog modules into data/language/pictures/.

Run by hand after changing a drawing (python3 data/language/tools/make_pictures.py); the
build compiles the .rc sources that name these files and never runs this script.

- model.bmp: the printer, shown by the About dialog and the device options page;
- security_pattern.bmp: a page with the hidden-pattern mark, shown by the security-pattern
  prompts;
- secure_print.ico: a locked page, shown by the secure-print prompt.

Bitmaps are 24-bit bottom-up .bmp files; the icon holds one 32 x 32 image of 32 bits
with its AND mask. Pictures are drawn from rectangles, so they stay small and exact.
"""

import struct
from pathlib import Path

OUT = Path(__file__).resolve().parent.parent / "pictures"

WHITE = (255, 255, 255)
LIGHT = (214, 219, 224)
GREY = (128, 134, 140)
DARK = (52, 58, 64)
BLUE = (40, 110, 200)
GREEN = (60, 160, 90)
PAPER = (250, 250, 244)
GOLD = (214, 168, 40)


class Canvas:
    def __init__(self, width, height, background):
        self.width, self.height = width, height
        self.pixels = [[background] * width for _ in range(height)]

    def fill(self, left, top, right, bottom, colour):
        """Fills [left, right) x [top, bottom), top-down coordinates."""
        for y in range(max(top, 0), min(bottom, self.height)):
            for x in range(max(left, 0), min(right, self.width)):
                self.pixels[y][x] = colour

    def frame(self, left, top, right, bottom, colour):
        self.fill(left, top, right, top + 1, colour)
        self.fill(left, bottom - 1, right, bottom, colour)
        self.fill(left, top, left + 1, bottom, colour)
        self.fill(right - 1, top, right, bottom, colour)

    def bottom_up_rows(self):
        return reversed(self.pixels)


def bmp(canvas):
    stride = (canvas.width * 3 + 3) & ~3
    bits = bytearray()
    for row in canvas.bottom_up_rows():
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        bits += line + bytes(stride - len(line))
    info = struct.pack("<IiiHHIIiiII", 40, canvas.width, canvas.height, 1, 24, 0, len(bits), 2835, 2835, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(bits), 0, 0, 14 + len(info))
    return header + info + bits


def ico(canvas):
    xor = bytearray()
    for row in canvas.bottom_up_rows():
        for r, g, b in row:
            xor += bytes((b, g, r, 255))
    mask_stride = ((canvas.width + 31) // 32) * 4
    mask = bytes(mask_stride * canvas.height)  # every pixel opaque
    info = struct.pack("<IiiHHIIiiII", 40, canvas.width, canvas.height * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    image = info + xor + mask
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", canvas.width, canvas.height, 0, 0, 1, 32, len(image), 6 + 16)
    return directory + entry + image


def model_picture():
    c = Canvas(96, 72, WHITE)
    c.fill(14, 10, 82, 30, LIGHT)     # scanner and output tray
    c.frame(14, 10, 82, 30, GREY)
    c.fill(22, 24, 74, 27, PAPER)     # delivered sheet
    c.fill(10, 30, 86, 62, LIGHT)     # body
    c.frame(10, 30, 86, 62, GREY)
    for top in (40, 48, 56):          # trays
        c.fill(16, top, 80, top + 5, WHITE)
        c.frame(16, top, 80, top + 5, GREY)
    c.fill(70, 33, 80, 37, GREEN)     # panel light
    c.fill(12, 62, 18, 66, DARK)      # feet
    c.fill(78, 62, 84, 66, DARK)
    return c


def security_pattern_picture():
    c = Canvas(64, 64, WHITE)
    c.fill(14, 4, 50, 60, PAPER)
    c.frame(14, 4, 50, 60, GREY)
    for y in range(10, 56, 4):        # the hidden pattern's dots
        for x in range(18 + (y // 4) % 2 * 2, 47, 4):
            c.fill(x, y, x + 1, y + 1, BLUE)
    c.fill(20, 26, 44, 36, WHITE)     # the word that appears on a copy
    c.frame(20, 26, 44, 36, BLUE)
    return c


def secure_print_icon():
    c = Canvas(32, 32, WHITE)
    c.fill(4, 2, 22, 28, PAPER)
    c.frame(4, 2, 22, 28, GREY)
    for y in (7, 11, 15):
        c.fill(7, y, 19, y + 1, GREY)
    c.frame(18, 14, 28, 22, DARK)     # the lock's shackle
    c.fill(16, 19, 30, 30, GOLD)      # and body
    c.frame(16, 19, 30, 30, DARK)
    c.fill(22, 23, 24, 27, DARK)
    return c


def main():
    OUT.mkdir(exist_ok=True)
    (OUT / "model.bmp").write_bytes(bmp(model_picture()))
    (OUT / "security_pattern.bmp").write_bytes(bmp(security_pattern_picture()))
    (OUT / "secure_print.ico").write_bytes(ico(secure_print_icon()))


if __name__ == "__main__":
    main()
